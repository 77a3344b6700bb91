#include "fuzz/fuzz_harness.h"

#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <random>
#include <string>

#include "archive/extract.h"
#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"

namespace fs = std::filesystem;

static fs::path work_dir;    // holds the archive image and the output folder
static fs::path output_dir;  // drive C:, the install folder

static void set_up_machine() {
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    work_dir = base / ("installer_fuzz_" + std::to_string(std::random_device{}()));
    output_dir = work_dir / "c";
    fs::create_directories(output_dir);
    std::atexit([] { fs::remove_all(work_dir); });
    host_start_headless();
    host_map_drive('C', output_dir.c_str());
    host_set_current_drive('C');
}

static void write_file(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

void put_drive_file(const char* name, const uint8_t* data, size_t size) {
    if (work_dir.empty()) set_up_machine();
    write_file(output_dir / name, data, size);
}

void clear_drive() {
    // Whatever was written must have landed on drive C:, and only there.
    for (const auto& entry : fs::directory_iterator(work_dir))
        if (entry.path() != work_dir / "temp.arj" && entry.path() != output_dir) __builtin_trap();
    for (const auto& entry : fs::directory_iterator(output_dir)) fs::remove_all(entry.path());
}

int extract_image(const uint8_t* data, size_t size) {
    if (work_dir.empty()) set_up_machine();
    fs::path image = work_dir / "temp.arj";
    write_file(image, data, size);
    uint16_t handle = host_open_file(image.c_str());
    if (handle == 0) return 1;
    static const ExtractionCalls no_calls = {};
    int result = extract_archive(handle, no_calls);
    dos_close_file(handle);
    clear_drive();
    return result;
}
