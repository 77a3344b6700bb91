// Fuzz target: the input kinds of extract_arj. The first byte chooses a plain
// archive, volumes (NAME.ARJ, NAME.A01, ...), a disk set (Source.001, ... with
// their labels) or floppy images (disk1.img, ... each holding its SOURCE.NNN), the
// second how many parts; the rest is cut into that many parts.
// Each is then listed, tested and extracted; whatever is written must land in the
// output folder, and only there.
#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "disk_set/disk_set_format.h"
#include "platform/dos/machine_control.h"
#include "tools/mkdisks/fat12_image.h"
#include "tools/extract_arj/input_reading.h"

namespace fs = std::filesystem;

static fs::path work_dir;

static std::string disk_label(size_t number) {
    uint8_t label[DISK_LABEL_SIZE];
    write_disk_label(int(number), 0, label);
    return std::string(reinterpret_cast<const char*>(label), DISK_LABEL_SIZE);
}

static void write_part(const fs::path& path, const std::string& label, const uint8_t* data,
                       size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(label.data(), std::streamsize(label.size()));
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// A 720 KB floppy image holding the disk as SOURCE.NNN.
static void write_image(const fs::path& path, size_t number, const std::string& label,
                        const uint8_t* data, size_t size) {
    std::string source = label + std::string(reinterpret_cast<const char*>(data), size);
    std::string name = source_disk_name(int(number));
    for (char& c : name) c = char(std::toupper(uint8_t(c)));
    std::vector<ImageFile> files = {{name, reinterpret_cast<const uint8_t*>(source.data()),
                                     uint32_t(source.size())}};
    std::string image = make_fat12_image(*floppy_format(720), "DISK", 1, 0x21, 0, files);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << image;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    if (work_dir.empty()) {
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        work_dir = base / ("inputs_fuzz_" + std::to_string(std::random_device{}()));
        host_start_headless();
    }
    host_unmap_all_drives();  // forgets the images the last run opened
    fs::remove_all(work_dir);
    fs::path in = work_dir / "in", out = work_dir / "out";
    fs::create_directories(in);
    fs::create_directories(out);
    int kind = data[0] % 4;
    size_t parts = 1 + data[1] % 4;
    data += 2;
    size -= 2;
    std::vector<std::string> inputs;
    for (size_t i = 0; i < parts; i++) {
        size_t from = size * i / parts, to = size * (i + 1) / parts;
        char name[16];
        std::string label;
        if (kind == 3) {
            std::snprintf(name, sizeof name, "disk%zu.img", i + 1);
            label = disk_label(i + 1);
            write_image(in / name, i + 1, label, data + from, to - from);
            inputs.push_back((in / name).string());
            continue;
        }
        if (kind == 2) {
            std::snprintf(name, sizeof name, "%s", source_disk_name(int(i + 1)).c_str());
            label = disk_label(i + 1);
        } else if (i == 0) {
            std::snprintf(name, sizeof name, "T.ARJ");
        } else {
            std::snprintf(name, sizeof name, "T.A%02zu", i);
        }
        if (kind == 0 && i > 0) break;
        if (i == 0) inputs.push_back((in / name).string());
        write_part(in / name, label, data + from, kind == 0 ? size : to - from);
    }
    int root = open(out.c_str(), O_RDONLY | O_DIRECTORY);
    for (ReadMode mode : {READ_LIST, READ_TEST, READ_EXTRACT}) {
        ReadOptions options;
        options.mode = mode;
        options.output_root = root;
        options.quiet = true;
        read_input(inputs, options);
    }
    set_folder_times(root);
    close(root);
    for (const auto& entry : fs::directory_iterator(work_dir))
        if (entry.path() != in && entry.path() != out) __builtin_trap();
    for (const auto& entry : fs::recursive_directory_iterator(in))
        if (entry.path().filename().string()[0] == '.') __builtin_trap();  // a stray temporary
    return 0;
}
