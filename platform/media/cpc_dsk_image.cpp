// CPCEMU DSK. A disk information block of 256 bytes, then the tracks, cylinder by
// cylinder and side by side, each a track information block of 256 bytes and the
// sectors' data in the order the block lists them (16-bit values low byte first):
//   disk information block
//     0x00  "MV - CPCEMU Disk-File\r\nDisk-Info\r\n", or for the extended kind
//           "EXTENDED CPC DSK File\r\nDisk-Info\r\n"
//     0x30  tracks (cylinders), 1 byte
//     0x31  sides, 1 byte
//     0x32  standard kind: every track's size, blocks included, 2 bytes
//     0x34  extended kind: each track's size / 256, 1 byte a track (0: not formatted)
//   track information block
//     0x00  "Track-Info\r\n"
//     0x10  cylinder, 0x11 side, 0x14 sector size code, 0x15 sectors
//     0x18  per sector 8 bytes: cylinder, head, number, size code (the ID), the
//           controller's status registers 1 and 2, and (extended kind) the length of
//           the sector's data. The standard kind gives every sector 128 << the track's
//           code bytes.
// A sector read with a data error has bit 5 set in status register 1 (in its ID or its
// data) or 2 (in its data); one whose data address mark was missing bit 0 of register 2.
#include "platform/media/cpc_dsk_image.h"

#include <cstring>

#include "platform/common/little_endian.h"

namespace {

constexpr size_t BLOCK = 256, SECTOR_INFO = 0x18, INFO_SIZE = 8;
constexpr size_t TRACKS = 0x30, SIDES = 0x31, TRACK_SIZE = 0x32, TRACK_SIZES = 0x34;
constexpr uint8_t DATA_ERROR = 0x20, NO_DATA_MARK = 0x01;
const char STANDARD[] = "MV - CPC", EXTENDED[] = "EXTENDED CPC DSK";

int sector_error(uint8_t status1, uint8_t status2) {
    if ((status1 | status2) & DATA_ERROR) return FAT_DATA_ERROR;
    return status2 & NO_DATA_MARK ? FAT_SECTOR_NOT_FOUND : 0;
}

// One track: its information block at block, size bytes of the file with its data.
int read_track(const uint8_t* block, size_t size, bool extended, TrackSet* set, unsigned index, unsigned sides,
               std::string* reason) {
    unsigned cylinder = index / sides, head = index % sides;
    if (size < BLOCK || std::memcmp(block, "Track-Info", 10) != 0) {
        *reason = track_name(cylinder, head) + "no track information block";
        return 2;
    }
    cylinder = block[0x10];
    head = block[0x11];
    if (int result = track_begin(set, cylinder, head, reason)) return result;
    unsigned count = block[0x15];
    if (SECTOR_INFO + count * INFO_SIZE > BLOCK) {
        *reason = track_name(cylinder, head) + std::to_string(count) + " sectors: more than its block lists";
        return 2;
    }
    size_t at = BLOCK;
    for (unsigned i = 0; i < count; i++) {
        const uint8_t* info = block + SECTOR_INFO + i * INFO_SIZE;
        unsigned code = extended ? info[3] : block[0x14];
        std::string where = track_name(cylinder, head) + "sector " + std::to_string(info[2]) + ": ";
        if (code > FLOPPY_MAX_SIZE_CODE) {
            *reason = where + "sector size code " + std::to_string(code) + ", not 0-6";
            return 2;
        }
        uint32_t sector = uint32_t(128) << code;
        size_t stored = extended ? read_le16(info + 6) : sector;
        if (size - at < stored) return track_cut_short(cylinder, head, reason);
        uint8_t* out = nullptr;
        if (int result = track_add_sector(set, info[2], sector, sector_error(info[4], info[5]), &out, reason))
            return result;
        if (stored < sector) {
            *reason = where + "its data is shorter than the sector";
            return 2;
        }
        std::memcpy(out, block + at, sector);
        at += stored;
    }
    return 0;
}

}  // namespace

bool cpc_dsk_identify(const std::vector<uint8_t>& file) {
    return file.size() >= 8 && std::memcmp(file.data(), STANDARD, 8) == 0;
}

bool cpc_extended_dsk_identify(const std::vector<uint8_t>& file) {
    return file.size() >= 16 && std::memcmp(file.data(), EXTENDED, 16) == 0;
}

int cpc_dsk_read(const std::vector<uint8_t>& file, SectorImage* image, std::string* reason) {
    *image = SectorImage();
    bool extended = cpc_extended_dsk_identify(file);
    if (file.size() < BLOCK) {
        *reason = "the disk information block: cut short";
        return 2;
    }
    unsigned tracks = file[TRACKS], sides = file[SIDES];
    if (sides == 0 || sides > FLOPPY_MAX_HEADS) {
        *reason = std::to_string(sides) + " sides, not 1 or 2";
        return 2;
    }
    if (extended && tracks * sides > BLOCK - TRACK_SIZES) {
        *reason = std::to_string(tracks) + " tracks: more than the disk information block lists";
        return 2;
    }
    TrackSet set;
    size_t at = BLOCK;
    for (unsigned t = 0; t < tracks * sides; t++) {
        size_t size = extended ? size_t(file[TRACK_SIZES + t]) * 256 : read_le16(&file[TRACK_SIZE]);
        if (size == 0) continue;  // a track not formatted
        if (file.size() - at < size) return track_cut_short(t / sides, t % sides, reason);
        if (read_track(&file[at], size, extended, &set, t, sides, reason) != 0) return 2;
        at += size;
    }
    return tracks_to_image(set, image, reason);
}
