// Disk images as the FAT reader reads them: a host file, or the bytes of a container's
// member, turned into a raw sector image in memory. What a file is comes from its
// content, never its name: a raw FAT12/FAT16 image (taken as it is), an archival image
// (ImageDisk, TeleDisk, CopyQM, CFI), or either of them compressed with gzip, bzip2 or
// xz. Nothing is written beside the input, and the input is never changed.
//
// Reasons name the format and the fault ("TeleDisk: cylinder 12 head 1: sector 7
// missing", "gzip: bigger than 64 MB uncompressed", "not a disk image"), not the file:
// the caller adds its name (and the member's).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/fat_volume.h"

enum {
    DISK_IMAGE_NOT_IMAGE = 1,   // content of none of the kinds read here
    DISK_IMAGE_DAMAGED = 2,     // one of them, but it cannot be read whole
    DISK_IMAGE_UNREADABLE = 3,  // the host file cannot be read
    DISK_IMAGE_TOO_BIG = 4,     // a host file over the cap (a raw image so big is read from its file)
};

// The most bytes an image (or a decompressed file) may have in memory; a floppy has at
// most 2.88 MB.
constexpr uint64_t DISK_IMAGE_MAX_BYTES = uint64_t(64) << 20;

struct DiskImage {
    FatImageBytes bytes;  // the raw sector image, whose FAT volume opens
    FatBadSpans bad;      // the sectors an archival image marks as unreadable
    std::string format;   // "raw", "ImageDisk", "gzip, TeleDisk", ...
};

int disk_image_load_file(const std::string& host_path, DiskImage* image, std::string* reason);
int disk_image_load_bytes(const std::vector<uint8_t>& input, DiskImage* image, std::string* reason);
// The same for bytes already shared (a container's member): a raw image keeps them.
int disk_image_load_shared(const FatImageBytes& input, DiskImage* image, std::string* reason);
