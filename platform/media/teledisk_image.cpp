// TeleDisk (.TD0). The file is:
//   image header   12 bytes, never compressed:
//     signature    2 bytes   "TD" normal, "td" advanced: everything after this
//                            header is one LZSS-Huffman stream (teledisk_lzss_huffman)
//     sequence     1 byte    0 for the first file of a multi-file image
//     check seq.   1 byte    the same in every file of one image
//     version, data rate, drive type   1 byte each
//     stepping     1 byte    bit 7: a comment block follows
//     DOS flag     1 byte    non-zero: sectors DOS did not use were skipped
//     sides        1 byte
//     CRC          2 bytes   of the 10 bytes before it
//   comment block  (optional) CRC (2 bytes, of the rest of the block), length of the
//                  text (2), year since 1900, month, day, hour, minute, second (1
//                  each), then the text, lines ended by NUL bytes
//   tracks, each a track header and its sectors, until a track header whose sector
//   count is 255:
//     track header   sectors, cylinder, head (bit 0; bit 7: recorded in FM), CRC: 1
//                    byte each
//     sector header  cylinder, head, number, size code (128 << code bytes), flags,
//                    CRC: 1 byte each. Flags: 0x01 duplicated in the track, 0x02 read
//                    with a data error, 0x04 deleted-data mark, 0x10 skipped as unused
//                    by DOS, 0x20 an ID with no data, 0x40 data with no ID (no sector
//                    at all). With 0x10 or 0x20 no data block follows.
//     data block     length (2 bytes, counting the encoding byte), encoding (1), then:
//                    0 the sector's bytes as they are; 1 entries of a 16-bit count and
//                    a 2-byte pattern repeated count times; 2 entries of a byte n and
//                    either (n = 0) a length and that many bytes as they are, or a
//                    repeat count and 2n bytes repeated that many times. Entries
//                    follow one another until the sector is full.
// The image header's CRC and the comment's are checked; the one-byte CRCs of tracks and
// sectors are not: a sector read badly is told by its flags, a damaged file by what its
// records hold.
#include "platform/media/teledisk_image.h"

#include <cstring>

#include "platform/common/little_endian.h"
#include "platform/media/teledisk_lzss_huffman.h"

namespace {

constexpr size_t IMAGE_HEADER = 12, COMMENT_HEADER = 10;
constexpr uint8_t HAS_COMMENT = 0x80;
constexpr uint8_t END_OF_TRACKS = 0xFF;
constexpr uint8_t HEAD_MASK = 0x7F;  // bit 7 marks an FM track
constexpr uint8_t DATA_ERROR = 0x02, SKIPPED = 0x10, NO_DATA = 0x20, NO_ID = 0x40;
enum { RAW = 0, REPEATED_PAIRS = 1, RUNS = 2 };
// A decompressed file holds the sectors and, per sector, at most 9 bytes of headers.
constexpr size_t MAX_STREAM = FLOPPY_MAX_IMAGE_BYTES + (FLOPPY_MAX_IMAGE_BYTES / FLOPPY_MIN_SECTOR) * 9;

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at;
    const uint8_t* take(size_t n) {
        if (size - at < n) return nullptr;
        at += n;
        return data + at - n;
    }
};

// Fills sector (size bytes) from a data block's payload; false when the payload does
// not make exactly the sector.
bool decode_sector(unsigned encoding, const uint8_t* in, size_t length, uint8_t* sector, uint32_t size) {
    size_t at = 0;
    uint32_t filled = 0;
    // Appends count copies of the length bytes at in + from.
    auto repeat = [&](size_t from, size_t pattern, size_t count) {
        if (pattern * count > size - filled) return false;
        for (size_t k = 0; k < count; k++, filled += uint32_t(pattern)) std::memcpy(sector + filled, in + from, pattern);
        return true;
    };
    switch (encoding) {
    case RAW:
        if (length < size) return false;
        std::memcpy(sector, in, size);
        return true;
    case REPEATED_PAIRS:
        while (filled < size) {
            if (length - at < 4 || !repeat(at + 2, 2, read_le16(in + at))) return false;
            at += 4;
        }
        return true;
    case RUNS:
        while (filled < size) {
            if (length - at < 2) return false;
            size_t n = in[at], count = in[at + 1];
            at += 2;
            size_t bytes = n == 0 ? count : 2 * n;
            if (length - at < bytes || !(n == 0 ? repeat(at, count, 1) : repeat(at, bytes, count))) return false;
            at += bytes;
        }
        return true;
    default: return false;
    }
}

// One sector header and its data block.
int read_sector(Reader* r, TrackSet* set, unsigned cylinder, unsigned head, std::string* reason) {
    const uint8_t* h = r->take(6);
    if (h == nullptr) return track_cut_short(cylinder, head, reason);
    unsigned number = h[2], code = h[3], flags = h[4];
    std::string where = track_name(cylinder, head) + "sector " + std::to_string(number) + ": ";
    const uint8_t* block = nullptr;
    size_t length = 0;
    if (!(flags & (SKIPPED | NO_DATA))) {
        const uint8_t* size_field = r->take(2);
        length = size_field ? read_le16(size_field) : 0;
        block = size_field && length > 0 ? r->take(length) : nullptr;
        if (block == nullptr) return track_cut_short(cylinder, head, reason);
    }
    if (flags & NO_ID) return 0;  // data found between sectors: no sector DOS can ask for
    if (code > FLOPPY_MAX_SIZE_CODE) {
        *reason = where + "sector size code " + std::to_string(code) + ", not 0-6";
        return 2;
    }
    uint32_t size = uint32_t(128) << code;
    int error = flags & NO_DATA ? FAT_SECTOR_NOT_FOUND : flags & DATA_ERROR ? FAT_DATA_ERROR : 0;
    uint8_t* out = nullptr;
    if (int result = track_add_sector(set, number, size, error, &out, reason)) return result;
    // A sector DOS did not use was not read: it holds zeros.
    if (block == nullptr) return 0;
    if (!decode_sector(block[0], block + 1, length - 1, out, size)) {
        *reason = where + (block[0] > RUNS ? "data encoding " + std::to_string(block[0]) + ", not 0-2"
                                           : std::string("its data does not make one sector"));
        return 2;
    }
    return 0;
}

int read_tracks(Reader* r, SectorImage* image, std::string* reason) {
    TrackSet set;
    for (;;) {
        const uint8_t* count = r->take(1);
        if (count == nullptr) {
            *reason = "the track list has no end (cut short)";
            return 2;
        }
        if (*count == END_OF_TRACKS) break;
        const uint8_t* t = r->take(3);
        if (t == nullptr) {
            *reason = "a track's header: cut short";
            return 2;
        }
        unsigned cylinder = t[0], head = t[1] & HEAD_MASK;
        if (int result = track_begin(&set, cylinder, head, reason)) return result;
        for (unsigned i = 0; i < *count; i++)
            if (int result = read_sector(r, &set, cylinder, head, reason)) return result;
    }
    return tracks_to_image(set, image, reason);
}

// The comment block, whose CRC covers all of it after the CRC itself.
int skip_comment(Reader* r, std::string* reason) {
    const uint8_t* header = r->take(COMMENT_HEADER);
    const uint8_t* text = header ? r->take(read_le16(header + 2)) : nullptr;
    if (text == nullptr) {
        *reason = "the comment: cut short";
        return 2;
    }
    uint16_t crc = teledisk_crc(header + 2, COMMENT_HEADER - 2);
    if (teledisk_crc(text, read_le16(header + 2), crc) != read_le16(header)) {
        *reason = "the comment's CRC is wrong";
        return 2;
    }
    return 0;
}

}  // namespace

uint16_t teledisk_crc(const uint8_t* data, size_t size, uint16_t crc) {
    for (size_t i = 0; i < size; i++) {
        crc = uint16_t(crc ^ data[i] << 8);
        for (int bit = 0; bit < 8; bit++) crc = uint16_t(crc & 0x8000 ? crc << 1 ^ 0xA097 : crc << 1);
    }
    return crc;
}

bool teledisk_identify(const std::vector<uint8_t>& file) {
    return file.size() >= 3 && (std::memcmp(file.data(), "TD\0", 3) == 0 || std::memcmp(file.data(), "td\0", 3) == 0);
}

int teledisk_read(const std::vector<uint8_t>& file, SectorImage* image, std::string* reason) {
    *image = SectorImage();
    if (file.size() < IMAGE_HEADER) {
        *reason = "the header: cut short";
        return 2;
    }
    if (teledisk_crc(file.data(), IMAGE_HEADER - 2) != read_le16(&file[IMAGE_HEADER - 2])) {
        *reason = "the header's CRC is wrong";
        return 2;
    }
    std::vector<uint8_t> unpacked;
    Reader r{file.data(), file.size(), IMAGE_HEADER};
    if (file[0] == 't') {
        if (lzh_decode(file.data() + IMAGE_HEADER, file.size() - IMAGE_HEADER, MAX_STREAM, &unpacked, reason) != 0)
            return 2;
        r = Reader{unpacked.data(), unpacked.size(), 0};
    }
    if ((file[7] & HAS_COMMENT) && skip_comment(&r, reason) != 0) return 2;
    return read_tracks(&r, image, reason);
}
