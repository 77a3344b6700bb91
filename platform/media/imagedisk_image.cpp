// ImageDisk (.IMD): an ASCII header ("IMD 1.18: 27/02/2005 12:00:00", then a comment)
// that ends with the byte 0x1A, then the tracks to the end of the file, each:
//   mode          1 byte   the recording mode (0-5: 500/300/250 kbps, FM or MFM)
//   cylinder      1 byte
//   head          1 byte   bit 0 the head; bit 7: a cylinder map follows, bit 6: a
//                          head map follows (the cylinder and head of each sector's ID)
//   sectors       1 byte   how many
//   size code     1 byte   every sector is 128 << code bytes (0-6)
//   numbering map sectors bytes: each sector's number, in the order they follow
//   cylinder map  sectors bytes (optional, as the head byte says)
//   head map      sectors bytes (optional)
//   the sectors, each a record type and its data:
//     0      no data (the sector could not be read)
//     1, 3   size bytes (3: with the deleted-data mark)
//     2, 4   one byte that fills the sector (4: deleted)
//     5, 7   size bytes read with a data error (7: deleted)
//     6, 8   one byte, read with a data error (8: deleted)
// The cylinder and head maps only say what the IDs held; sectors are placed by the
// track's cylinder and head and by their numbers. The deleted-data mark means nothing
// to DOS, which reads such a sector like any other.
#include "platform/media/imagedisk_image.h"

#include <cstring>

namespace {

constexpr uint8_t HEADER_END = 0x1A;
constexpr uint8_t HAS_CYLINDER_MAP = 0x80, HAS_HEAD_MAP = 0x40;
constexpr unsigned MAX_MODE = 5, MAX_RECORD = 8;

struct Reader {
    const std::vector<uint8_t>& file;
    size_t at;
    // The next n bytes, nullptr when the file ends first.
    const uint8_t* take(size_t n) {
        if (file.size() - at < n) return nullptr;
        at += n;
        return file.data() + at - n;
    }
};

// What a record type says of its sector.
int record_error(uint8_t type) { return type == 0 ? FAT_SECTOR_NOT_FOUND : type >= 5 ? FAT_DATA_ERROR : 0; }
bool record_filled(uint8_t type) { return type % 2 == 0; }

// One track and its sectors.
int read_track(Reader* r, TrackSet* set, std::string* reason) {
    const uint8_t* head = r->take(5);
    if (head == nullptr) {
        *reason = "a track's header: cut short";
        return 2;
    }
    unsigned mode = head[0], cylinder = head[1], flags = head[2], count = head[3], code = head[4];
    unsigned head_number = flags & ~(HAS_CYLINDER_MAP | HAS_HEAD_MAP);
    std::string where = track_name(cylinder, head_number);
    if (mode > MAX_MODE) {
        *reason = where + "recording mode " + std::to_string(mode) + " of no drive";
        return 2;
    }
    if (int result = track_begin(set, cylinder, head_number, reason)) return result;
    if (code > FLOPPY_MAX_SIZE_CODE) {
        *reason = where + "sector size code " + std::to_string(code) + ", not 0-6";
        return 2;
    }
    const uint8_t* numbers = r->take(count);
    if (numbers == nullptr || ((flags & HAS_CYLINDER_MAP) && !r->take(count)) ||
        ((flags & HAS_HEAD_MAP) && !r->take(count)))
        return track_cut_short(cylinder, head_number, reason);
    uint32_t size = uint32_t(128) << code;
    for (unsigned i = 0; i < count; i++) {
        const uint8_t* type = r->take(1);
        if (type == nullptr) return track_cut_short(cylinder, head_number, reason);
        if (*type > MAX_RECORD) {
            *reason = where + "sector " + std::to_string(numbers[i]) + ": record type " +
                      std::to_string(*type) + " of no sector";
            return 2;
        }
        uint8_t* out = nullptr;
        if (int result = track_add_sector(set, numbers[i], size, record_error(*type), &out, reason))
            return result;
        if (*type == 0) continue;
        const uint8_t* data = r->take(record_filled(*type) ? 1 : size);
        if (data == nullptr) return track_cut_short(cylinder, head_number, reason);
        if (record_filled(*type))
            std::memset(out, *data, size);
        else
            std::memcpy(out, data, size);
    }
    return 0;
}

}  // namespace

bool imagedisk_identify(const std::vector<uint8_t>& file) {
    return file.size() >= 4 && std::memcmp(file.data(), "IMD ", 4) == 0;
}

int imagedisk_read(const std::vector<uint8_t>& file, SectorImage* image, std::string* reason) {
    *image = SectorImage();
    const void* end = file.empty() ? nullptr : std::memchr(file.data(), HEADER_END, file.size());
    if (end == nullptr) {
        *reason = "the header has no end (cut short)";
        return 2;
    }
    Reader r{file, size_t(static_cast<const uint8_t*>(end) - file.data()) + 1};
    TrackSet set;
    while (r.at < file.size())
        if (read_track(&r, &set, reason) != 0) return 2;
    return tracks_to_image(set, image, reason);
}
