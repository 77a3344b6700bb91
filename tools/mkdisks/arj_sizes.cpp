// ARJ layout as far as the sizes need it. Every header is: 0x60 0xEA, a 16-bit basic
// header size (0 marks the end of the archive), the basic header, its CRC-32, then
// extended headers (16-bit size, data, CRC-32) up to one of size 0. The first header is
// the archive's main header; each one after it describes an entry, whose packed data
// follows its headers. In an entry's basic header the packed size is at offset 12 and
// the original size at offset 16, both 32-bit little-endian; its first byte is the size of
// the fixed part, after which the name follows, NUL-terminated.
#include "tools/mkdisks/arj_sizes.h"

namespace {

constexpr uint8_t MAGIC_0 = 0x60, MAGIC_1 = 0xEA;
constexpr uint32_t MAX_BASIC_HEADER = 2600;
constexpr uint32_t FIXED_PART_MIN = 30;   // an entry's fixed fields up to the host data

uint32_t get16(const std::string& a, uint64_t at) { return uint8_t(a[at]) | (uint8_t(a[at + 1]) << 8); }
uint32_t get32(const std::string& a, uint64_t at) {
    return get16(a, at) | (get16(a, at + 2) << 16);
}

}  // namespace

std::string read_arj_sizes(const std::string& archive, ArjSizes* sizes) {
    *sizes = ArjSizes();
    uint64_t at = 0;
    bool main_header = true;
    for (;;) {
        if (at + 4 > archive.size()) return "the archive ends inside a header";
        if (uint8_t(archive[at]) != MAGIC_0 || uint8_t(archive[at + 1]) != MAGIC_1)
            return "no ARJ header where one should begin";
        uint32_t basic_size = get16(archive, at + 2);
        if (basic_size == 0) {
            if (main_header) return "the archive has no main header";
            sizes->archive_length = at + 4;
            return "";
        }
        if (basic_size > MAX_BASIC_HEADER) return "a header is larger than ARJ allows";
        uint64_t basic = at + 4;
        if (basic + basic_size + 4 > archive.size()) return "the archive ends inside a header";
        if (!main_header && basic_size < FIXED_PART_MIN) return "an entry header is too short";
        uint64_t next = basic + basic_size + 4;
        for (;;) {
            if (next + 2 > archive.size()) return "the archive ends inside a header";
            uint32_t extended = get16(archive, next);
            next += 2;
            if (extended == 0) break;
            next += uint64_t(extended) + 4;
        }
        if (!main_header) {
            uint32_t packed = get32(archive, basic + 12);
            sizes->unpacked_size += get32(archive, basic + 16);
            sizes->entries += 1;
            ArjEntrySpan span;
            for (uint64_t n = basic + archive[basic]; n < basic + basic_size && archive[n]; ++n)
                span.name += char(archive[n]);
            span.data_at = next;
            span.packed_size = packed;
            sizes->spans.push_back(span);
            next += packed;
        }
        if (next > archive.size()) return "the archive ends inside an entry's data";
        main_header = false;
        at = next;
    }
}
