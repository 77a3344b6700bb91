// Fuzz target: the input kinds of extract_arj. The first byte chooses a plain
// archive, volumes (NAME.ARJ, NAME.A01, ...) or a disk set (Source.001, ... with
// their labels), the second how many parts; the rest is cut into that many parts.
// Each is then listed, tested and extracted; whatever is written must land in the
// output folder, and only there.
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "platform/host.h"
#include "tools/extract_arj/input_reading.h"

namespace fs = std::filesystem;

static fs::path work_dir;

static void write_part(const fs::path& path, const std::string& label, const uint8_t* data,
                       size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(label.data(), std::streamsize(label.size()));
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    if (work_dir.empty()) {
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        work_dir = base / ("inputs_fuzz_" + std::to_string(std::random_device{}()));
        host_start_headless();
    }
    fs::remove_all(work_dir);
    fs::path in = work_dir / "in", out = work_dir / "out";
    fs::create_directories(in);
    fs::create_directories(out);
    int kind = data[0] % 3;
    size_t parts = 1 + data[1] % 4;
    data += 2;
    size -= 2;
    std::string first;
    for (size_t i = 0; i < parts; i++) {
        size_t from = size * i / parts, to = size * (i + 1) / parts;
        char name[16];
        std::string label;
        if (kind == 2) {
            std::snprintf(name, sizeof name, "Source.%03zu", i + 1);
            label = std::string("BRISKLOOM DISK") + char(i + 1) + '\0';
        } else if (i == 0) {
            std::snprintf(name, sizeof name, "T.ARJ");
        } else {
            std::snprintf(name, sizeof name, "T.A%02zu", i);
        }
        if (kind == 0 && i > 0) break;
        if (i == 0) first = (in / name).string();
        write_part(in / name, label, data + from, kind == 0 ? size : to - from);
    }
    int root = open(out.c_str(), O_RDONLY | O_DIRECTORY);
    for (ReadMode mode : {READ_LIST, READ_TEST, READ_EXTRACT}) {
        ReadOptions options;
        options.mode = mode;
        options.output_root = root;
        options.quiet = true;
        read_input(first, options);
    }
    set_folder_times(root);
    close(root);
    for (const auto& entry : fs::directory_iterator(work_dir))
        if (entry.path() != in && entry.path() != out) __builtin_trap();
    for (const auto& entry : fs::recursive_directory_iterator(in))
        if (entry.path().filename().string()[0] == '.') __builtin_trap();  // a stray temporary
    return 0;
}
