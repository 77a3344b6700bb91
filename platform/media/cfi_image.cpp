// CFI: the disk's tracks in order (cylinder by cylinder, head by head), each a 16-bit
// length and that many bytes of blocks; a block is a 16-bit count, with the top bit set
// one byte repeated (count & 0x7FFF) times, else count bytes as they are. Values are
// stored low byte first. The file says nothing of the geometry: the boot sector does.
#include "platform/media/cfi_image.h"

#include <cstring>

#include "platform/common/little_endian.h"

namespace {

constexpr uint16_t REPEATED = 0x8000;

// Walks the records; with out, decodes them too (at most cap bytes). False when they do
// not fill the file exactly, when a block has no bytes or when there are more than cap.
bool walk(const std::vector<uint8_t>& f, uint64_t cap, std::vector<uint8_t>* out, uint64_t* decoded) {
    size_t at = 0;
    *decoded = 0;
    while (at < f.size()) {
        if (f.size() - at < 2) return false;
        size_t track_end = at + 2 + read_le16(&f[at]);
        if (track_end > f.size() || track_end == at + 2) return false;
        at += 2;
        while (at < track_end) {
            if (track_end - at < 2) return false;
            uint32_t count = read_le16(&f[at]);
            at += 2;
            size_t length = count & ~uint32_t(REPEATED), stored = count & REPEATED ? 1 : length;
            if (length == 0 || track_end - at < stored || *decoded + length > cap) return false;
            if (out && count & REPEATED) out->insert(out->end(), length, f[at]);
            if (out && !(count & REPEATED)) out->insert(out->end(), &f[at], &f[at] + length);
            at += stored;
            *decoded += length;
        }
    }
    return *decoded > 0;
}

}  // namespace

bool cfi_identify(const std::vector<uint8_t>& file) {
    uint64_t decoded = 0;
    return walk(file, UINT64_MAX, nullptr, &decoded);
}

int cfi_read(const std::vector<uint8_t>& file, SectorImage* image, std::string* reason) {
    *image = SectorImage();
    if (!cfi_identify(file)) {
        *reason = "its track records do not fill the file";
        return 2;
    }
    uint64_t decoded = 0;
    if (!walk(file, FLOPPY_MAX_IMAGE_BYTES, &image->bytes, &decoded)) {
        *image = SectorImage();
        *reason = "bigger than " + std::to_string(FLOPPY_MAX_IMAGE_BYTES >> 20) + " MB unpacked";
        return 2;
    }
    return 0;
}
