// CopyQM (.CQM): a header of 133 bytes, a comment, then the disk's bytes, track after
// track (cylinder by cylinder, head by head), run-length coded. The header (16-bit and
// 32-bit values low byte first):
//   0x00  "CQ" 0x14          the signature
//   0x03  sector size        2 bytes
//   0x05  ...                the rest of a DOS boot sector's parameter block
//   0x10  sectors per track  2 bytes
//   0x12  heads              2 bytes
//   0x1C  description        60 bytes of text
//   0x58  blind              how the disk was read: 0 DOS, 1 blind, 2 HFS
//   0x5A  cylinders used     1 byte: those the body holds
//   0x5B  cylinders          1 byte: the disk's
//   0x5C  data CRC           4 bytes, of the body once decoded
//   0x6F  comment length     2 bytes: the comment's text follows the header
//   0x84  checksum           the 133 bytes add up to 0 (modulo 256)
// The body is a list of runs, each a signed 16-bit count: n > 0, n bytes as they are;
// n < 0, one byte repeated -n times. The runs hold at least the cylinders used; what
// they leave of the disk holds zeros.
#include "platform/media/copyqm_image.h"

#include <cstring>

#include "platform/common/little_endian.h"

namespace {

constexpr size_t HEADER = 133;
constexpr size_t SECTOR_SIZE = 0x03, SECTORS_PER_TRACK = 0x10, HEADS = 0x12, USED_CYLINDERS = 0x5A,
                 CYLINDERS = 0x5B, DATA_CRC = 0x5C, COMMENT_LENGTH = 0x6F;

// The data CRC: the CRC-32 polynomial taken bit-reversed, preset 0, but each step looks
// up only the low 6 bits of its index (what CopyQM's own tables gave), so it is no
// standard CRC-32. These are the first 64 entries of the reflected CRC-32 table.
uint32_t crc_entry(unsigned index) {
    uint32_t c = index;
    for (int bit = 0; bit < 8; bit++) c = c & 1 ? c >> 1 ^ 0xEDB88320u : c >> 1;
    return c;
}

uint32_t data_crc(const uint8_t* data, size_t size) {
    uint32_t table[64];
    for (unsigned i = 0; i < 64; i++) table[i] = crc_entry(i);
    uint32_t crc = 0;
    for (size_t i = 0; i < size; i++) crc = table[(data[i] ^ crc) & 0x3F] ^ crc >> 8;
    return crc;
}

// Where the body's bytes stop, for a reason: the track that the decoded length ends in.
std::string track_of(size_t offset, uint32_t track_bytes, unsigned heads) {
    size_t track = offset / track_bytes;
    return track_name(unsigned(track / heads), unsigned(track % heads));
}

// The geometry from the header, checked against what a floppy can be.
int read_geometry(const uint8_t* h, uint32_t* sector, uint32_t* track_bytes, unsigned* heads,
                  std::string* reason) {
    *sector = read_le16(h + SECTOR_SIZE);
    unsigned per_track = read_le16(h + SECTORS_PER_TRACK);
    *heads = read_le16(h + HEADS);
    unsigned cylinders = h[CYLINDERS];
    if (*sector < FLOPPY_MIN_SECTOR || *sector > FLOPPY_MAX_SECTOR || (*sector & (*sector - 1)) != 0) {
        *reason = "sectors of " + std::to_string(*sector) + " bytes, not 128-8192";
        return 2;
    }
    if (*heads == 0 || *heads > FLOPPY_MAX_HEADS) {
        *reason = std::to_string(*heads) + " heads, not 1 or 2";
        return 2;
    }
    if (cylinders == 0 || cylinders > FLOPPY_MAX_CYLINDERS) {
        *reason = std::to_string(cylinders) + " cylinders, not 1-" + std::to_string(FLOPPY_MAX_CYLINDERS);
        return 2;
    }
    if (per_track == 0 || uint64_t(per_track) * *sector > FLOPPY_MAX_TRACK_BYTES) {
        *reason = std::to_string(per_track) + " sectors per track: not what a track holds";
        return 2;
    }
    if (h[USED_CYLINDERS] > cylinders) {
        *reason = std::to_string(h[USED_CYLINDERS]) + " cylinders used of " + std::to_string(cylinders);
        return 2;
    }
    *track_bytes = per_track * *sector;
    return 0;
}

}  // namespace

bool copyqm_identify(const std::vector<uint8_t>& file) {
    return file.size() >= 3 && std::memcmp(file.data(), "CQ\x14", 3) == 0;
}

int copyqm_read(const std::vector<uint8_t>& file, SectorImage* image, std::string* reason) {
    *image = SectorImage();
    if (file.size() < HEADER) {
        *reason = "the header: cut short";
        return 2;
    }
    const uint8_t* h = file.data();
    uint8_t sum = 0;
    for (size_t i = 0; i < HEADER; i++) sum = uint8_t(sum + h[i]);
    if (sum != 0) {
        *reason = "the header's checksum is wrong";
        return 2;
    }
    uint32_t sector = 0, track_bytes = 0;
    unsigned heads = 0;
    if (read_geometry(h, &sector, &track_bytes, &heads, reason) != 0) return 2;
    size_t at = HEADER + read_le16(h + COMMENT_LENGTH);
    if (at > file.size()) {
        *reason = "the comment: cut short";
        return 2;
    }
    size_t used = size_t(h[USED_CYLINDERS]) * heads * track_bytes;
    std::vector<uint8_t>& out = image->bytes;
    out.assign(size_t(h[CYLINDERS]) * heads * track_bytes, 0);
    size_t filled = 0;
    // The runs fill at least the used cylinders, and may go on to the disk's end; bytes
    // after a run that ends the disk are not read.
    while (filled < out.size() && file.size() - at >= 2) {
        int16_t count = int16_t(read_le16(&file[at]));
        at += 2;
        size_t length = count < 0 ? size_t(-int32_t(count)) : size_t(count);
        size_t stored = count < 0 ? 1 : length;
        if (file.size() - at < stored) break;
        if (length > out.size() - filled) {
            *reason = track_of(filled, track_bytes, heads) + "a run past the disk's end";
            *image = SectorImage();
            return 2;
        }
        if (count < 0)
            std::memset(&out[filled], file[at], length);
        else
            std::memcpy(&out[filled], &file[at], length);
        filled += length;
        at += stored;
    }
    if (filled < used) {
        *reason = track_of(filled, track_bytes, heads) + "cut short";
        *image = SectorImage();
        return 2;
    }
    if (data_crc(out.data(), used) != read_le32(h + DATA_CRC)) {
        *reason = "the data's CRC is wrong";
        *image = SectorImage();
        return 2;
    }
    return 0;
}
