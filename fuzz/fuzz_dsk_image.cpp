// The disk image loader on any bytes: the compressed streams, the signatures, the
// archival readers (ImageDisk, TeleDisk, CopyQM, CFI) and the check that what comes out
// is a FAT volume; an image that loads is then read as the image medium reads it from
// memory, with its bad sectors (its root listed, its first files read).
#include <cstdint>
#include <vector>

#include "platform/media/disk_image.h"
#include "platform/media/fat_volume.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DiskImage image;
    std::string reason;
    if (disk_image_load_bytes(std::vector<uint8_t>(data, data + size), &image, &reason) != 0) return 0;
    FatVolume volume;
    if (fat_open_bytes(&volume, "fuzz", image.bytes, image.bad) == 0) {
        FatEntry root;
        fat_lookup(volume, {}, &root);
        std::vector<FatEntry> files;
        fat_list(volume, root, [&](const FatEntry& entry) {
            files.push_back(entry);
            return files.size() >= 8;
        });
        uint8_t buffer[4096];
        uint32_t done = 0;
        for (const FatEntry& file : files) fat_read(volume, file, 0, sizeof buffer, buffer, &done);
    }
    fat_close(&volume);
    return 0;
}
