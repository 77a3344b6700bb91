// ARJ layout as far as the sizes need it. Every header is: 0x60 0xEA, a 16-bit basic
// header size (0 marks the end of the archive), the basic header, its CRC-32, then
// extended headers (16-bit size, data, CRC-32) up to one of size 0. The first header is
// the archive's main header; each one after it describes an entry, whose packed data
// follows its headers. In an entry's basic header the packed size is at offset 12 and
// the original size at offset 16, both 32-bit little-endian.
#include "tools/mkdisks/arj_sizes.h"

#include "platform/common/little_endian.h"

namespace {

constexpr uint8_t MAGIC_0 = 0x60, MAGIC_1 = 0xEA;
constexpr uint32_t MAX_BASIC_HEADER = 2600;
constexpr uint32_t FIXED_PART_MIN = 30;   // an entry's fixed fields up to the host data

}  // namespace

std::string read_arj_sizes(const std::string& archive, ArjSizes* sizes) {
    *sizes = ArjSizes();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(archive.data());
    uint64_t at = 0;
    bool main_header = true;
    for (;;) {
        if (at + 4 > archive.size()) return "the archive ends inside a header";
        if (uint8_t(archive[at]) != MAGIC_0 || uint8_t(archive[at + 1]) != MAGIC_1)
            return "no ARJ header where one should begin";
        uint32_t basic_size = read_le16(bytes + at + 2);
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
            uint32_t extended = read_le16(bytes + next);
            next += 2;
            if (extended == 0) break;
            next += uint64_t(extended) + 4;
        }
        if (!main_header) {
            uint32_t packed = read_le32(bytes + basic + 12);
            sizes->unpacked_size += read_le32(bytes + basic + 16);
            sizes->entries += 1;
            next += packed;
        }
        if (next > archive.size()) return "the archive ends inside an entry's data";
        main_header = false;
        at = next;
    }
}
