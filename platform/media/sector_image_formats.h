// Floppy image formats that keep more than the sectors (ImageDisk, TeleDisk, CopyQM,
// CPCEMU DSK, CFI), recognised by their content and turned into a raw sector image:
// every sector, cylinder by cylinder and head by head, with the sectors the image marks
// as unreadable kept as bad spans of it. Each format is read by its own file
// (imagedisk_image, teledisk_image, copyqm_image, cpc_dsk_image, cfi_image) in this
// process.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/floppy_tracks.h"

enum {
    SECTOR_FORMAT_NONE = 1,     // the bytes are of none of these formats
    SECTOR_FORMAT_DAMAGED = 2,  // of one, but damaged or of no floppy's geometry
};

// The format's name ("ImageDisk", "TeleDisk", ...) for file bytes of one of the
// formats, nullptr for none.
const char* sector_format_of(const std::vector<uint8_t>& file);

// Reads file into *image: 0, or SECTOR_FORMAT_DAMAGED with *reason naming the format,
// the track and the fault ("TeleDisk: cylinder 12 head 1: sector 7 missing").
int sector_format_to_raw(const std::vector<uint8_t>& file, SectorImage* image, std::string* reason);
