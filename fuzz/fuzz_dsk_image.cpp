// The disk image loader on any bytes: the compressed streams, the signatures, the
// archival readers (ImageDisk, TeleDisk, CopyQM, CFI) and the check that what comes out
// is a FAT volume; an image that loads is then read as the image medium reads it from
// memory, with its bad sectors (its root listed, its first files read).
#include <cstdint>
#include <vector>

#include "fuzz/archival_image_check.h"
#include "platform/media/disk_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DiskImage image;
    std::string reason;
    if (disk_image_load_bytes(std::vector<uint8_t>(data, data + size), &image, &reason) != 0) return 0;
    read_as_volume(image.bytes, image.bad);
    return 0;
}
