// Floppy image formats that keep more than the sectors (ImageDisk, TeleDisk, CopyQM,
// CFI and the others libdsk reads), recognised by their content and turned into a raw
// sector image: every sector, cylinder by cylinder and head by head, in the geometry
// the file gives.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum {
    SECTOR_FORMAT_NONE = 1,     // the bytes are of none of these formats
    SECTOR_FORMAT_DAMAGED = 2,  // of one, but libdsk cannot read it whole
};

// The format's name ("ImageDisk", "TeleDisk", ...) for file bytes of one of the
// formats, nullptr for none. CFI has no signature: it is recognised when its track
// records fill the file exactly.
const char* sector_format_of(const std::vector<uint8_t>& file);

// Reads file (of the format sector_format_of names) into *raw, at most cap bytes; 0, or
// SECTOR_FORMAT_DAMAGED with *reason ("ImageDisk: <libdsk's error>").
int sector_format_to_raw(const std::vector<uint8_t>& file, uint64_t cap, std::vector<uint8_t>* raw,
                         std::string* reason);
