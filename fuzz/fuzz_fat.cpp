// The FAT reader on any image: opened, its label and free space read, every directory
// listed to a few levels, a few names looked up and every file read through; then the
// same image as drive A: through the DOS services, as the installer uses a floppy. The
// image lives in a memory file that the reader opens by its /proc path, as it opens any
// image.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/media/fat_volume.h"
#include "platform/dos/machine_control.h"

namespace {

void read_through(const FatVolume& volume, const FatEntry& file) {
    uint8_t buffer[4096];
    uint32_t done = 0;
    // A few reads at the start, across a cluster boundary and at the end.
    const uint32_t offsets[] = {0, 511, 4000, file.size > 100 ? file.size - 100 : 0};
    for (uint32_t offset : offsets)
        fat_read(volume, file, offset, sizeof buffer, buffer, &done);
}

void walk(const FatVolume& volume, const FatEntry& directory, int depth) {
    std::vector<FatEntry> entries;
    fat_list(volume, directory, [&](const FatEntry& entry) {
        entries.push_back(entry);
        return entries.size() >= 64;
    });
    for (const FatEntry& entry : entries) {
        if (!(entry.attributes & FAT_ATTR_DIRECTORY)) read_through(volume, entry);
        else if (depth < 3) walk(volume, entry, depth + 1);
    }
}

// The installer's calls on a floppy: find, open, size, read in chunks, change directory,
// free space, and the writes a write-protected disk refuses.
void use_as_drive(const std::string& path) {
    host_unmap_all_drives();
    if (host_map_drive('A', path.c_str()) != 0) return;
    dos_find_first("A:*.*");
    dos_change_directory("A:\\SUB");
    dos_find_first("A:*.TXT");
    dos_change_directory("A:\\");
    static uint8_t chunk[32768];
    for (const char* name : {"A:SOURCE.001", "A:INSTALL.FRM", "A:\\SUB\\X.TXT"}) {
        uint16_t handle = dos_open_file(name);
        if (handle == 0) continue;
        int32_t length = dos_set_position(handle, 0, DOS_SEEK_END);
        dos_set_position(handle, length > 16 ? 16 : 0, DOS_SEEK_START);
        while (dos_read_file(handle, chunk, sizeof chunk) > 0) {
        }
        dos_close_file(handle);
    }
    DosFreeSpace space;
    dos_free_space(1, &space);
    dos_close_file(dos_create_file("A:TEMP.ARJ"));
    dos_delete_file("A:SOURCE.001");
    dos_make_directory("A:\\NEW");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int fd = memfd_create("fuzz_fat", 0);
    static std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size)) return 0;
    FatVolume volume;
    if (fat_open(&volume, path.c_str()) == 0) {
        fat_volume_label(volume);
        fat_free_clusters(volume);
        FatEntry root, entry;
        fat_lookup(volume, {}, &root);
        walk(volume, root, 0);
        const std::vector<std::string> paths[] = {{"SOURCE.001"}, {"install.frm"}, {"SUB", "X.TXT"}};
        for (const std::vector<std::string>& names : paths)
            if (fat_lookup(volume, names, &entry) == 0) read_through(volume, entry);
    }
    fat_close(&volume);
    use_as_drive(path);
    return 0;
}
