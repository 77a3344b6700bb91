// Fuzz target for the decoders: the input is one entry's packed stream, preceded by
// three bytes: the method (1-4, from the first byte) and the entry's size (16 bits).
// The target wraps it in an archive whose headers check out, so that every input
// reaches a decoder instead of stopping at a header CRC.
#include <cstring>
#include <vector>

#include "archive/crc32.h"
#include "fuzz/fuzz_harness.h"
#include "platform/common/little_endian.h"

// One header: id, size, basic header, its CRC, no extended header.
static void put_header(std::vector<uint8_t>& v, const std::vector<uint8_t>& basic) {
    append_le16(v, 0xEA60);
    append_le16(v, uint32_t(basic.size()));
    v.insert(v.end(), basic.begin(), basic.end());
    append_le32(v, ~crc_update(0xFFFFFFFF, basic.data(), basic.size()));
    append_le16(v, 0);
}

static std::vector<uint8_t> basic_header(uint8_t method, uint8_t kind, uint32_t packed,
                                         uint32_t size, const char* name) {
    std::vector<uint8_t> b = {30, 11, 1, 0, 0, method, kind, 0};
    append_le32(b, 0);       // modified time
    append_le32(b, packed);
    append_le32(b, size);
    append_le32(b, 0);       // CRC of the data: unknown, so a decoded entry ends in a mismatch
    append_le16(b, 0);       // name start
    append_le16(b, 0);       // access mode
    append_le16(b, 0);       // host extra
    b.insert(b.end(), name, name + std::strlen(name) + 1);
    b.push_back(0);    // comment
    return b;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    build_crc_lookup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    uint8_t method = uint8_t(1 + data[0] % 4);
    uint32_t entry_size = read_le16(data + 1);
    std::vector<uint8_t> archive;
    put_header(archive, basic_header(0, 2, 0, 0, "FUZZ.ARJ"));
    put_header(archive, basic_header(method, 0, uint32_t(size - 3), entry_size, "OUT.BIN"));
    archive.insert(archive.end(), data + 3, data + size);
    append_le16(archive, 0xEA60);
    append_le16(archive, 0);
    extract_image(archive.data(), archive.size());
    return 0;
}
