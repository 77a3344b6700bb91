// The sectors of an archival floppy image (ImageDisk, TeleDisk), gathered track by
// track as the file gives them and then placed into one raw sector image: cylinder by
// cylinder, head by head, each track's sectors by their numbers from the lowest number
// on the disk. What no floppy can be (more than 2 heads or 86 cylinders, sectors of
// other than 128-8192 bytes, more sectors than a track holds, a track given twice) is
// refused as the sectors come; a sector missing from its place when they are placed.
// A sector the image marks as unreadable stays a bad sector of the raw image.
//
// Reasons name the track ("cylinder 12 head 1: sector 7 missing"); the caller adds the
// format's name.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/fat_volume.h"

// Floppies' limits.
constexpr unsigned FLOPPY_MAX_CYLINDERS = 86;
constexpr unsigned FLOPPY_MAX_HEADS = 2;
constexpr uint32_t FLOPPY_MIN_SECTOR = 128, FLOPPY_MAX_SECTOR = 8192;
constexpr unsigned FLOPPY_MAX_SIZE_CODE = 6;  // sizes by code: 128 << code
// A track of a 2.88 MB disk (36 sectors of 512 bytes) holds the most data of any PC
// floppy.
constexpr uint32_t FLOPPY_MAX_TRACK_BYTES = 36 * 512;
// No disk holds more once unpacked: 86 cylinders of 2 such tracks are 3.2 MB.
constexpr uint64_t FLOPPY_MAX_IMAGE_BYTES = uint64_t(4) << 20;

// A raw sector image and the spans of it that its drive cannot read.
struct SectorImage {
    std::vector<uint8_t> bytes;
    std::vector<FatBadSpan> bad;  // in order of offset
};

struct TrackSector {
    uint8_t number;   // the sector number of its ID
    int error;        // 0, FAT_DATA_ERROR or FAT_SECTOR_NOT_FOUND (its data is not there)
    size_t data;      // where its bytes start in TrackSet::data
};

struct FloppyTrack {
    unsigned cylinder, head;
    uint32_t bytes;                     // what its sectors hold together, a copy counted once
    uint32_t recorded;                  // the same with every copy of a sector
    std::vector<TrackSector> sectors;   // in the file's order
};

struct TrackSet {
    uint32_t sector_size = 0;           // every sector's, set by the first
    std::vector<FloppyTrack> tracks;    // in the file's order
    std::vector<uint8_t> data;          // the sectors' bytes one after another
};

// Starts the track of that cylinder and head; 0, or 2 with *reason.
int track_begin(TrackSet* set, unsigned cylinder, unsigned head, std::string* reason);
// Adds a sector of size bytes to the track begun last; *data is where its bytes go
// (zeros until written). 0, or 2 with *reason.
int track_add_sector(TrackSet* set, unsigned number, uint32_t size, int error, uint8_t** data,
                     std::string* reason);
// The raw image of the sectors gathered; 0, or 2 with *reason.
int tracks_to_image(const TrackSet& set, SectorImage* image, std::string* reason);

// "cylinder 12 head 1: " for reasons.
std::string track_name(unsigned cylinder, unsigned head);
// Why a file ended inside a track's records: "cylinder 12 head 1: cut short"; 2.
int track_cut_short(unsigned cylinder, unsigned head, std::string* reason);
