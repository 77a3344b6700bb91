// CRC-32: the table and the fast paths (eight bytes per step, 16-byte folding) agree
// with the bit-by-bit definition for every length and alignment.
#include "archive/crc32.h"
#include "archive/decoder_state.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

uint32_t crc_bit_by_bit(const uint8_t* p, size_t n) {
    uint32_t r = 0xFFFFFFFF;
    for (size_t i = 0; i < n; i++) {
        r ^= p[i];
        for (int k = 0; k < 8; k++) r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
    }
    return ~r;
}

TEST(Crc32, CheckValue) {
    build_crc_lookup();
    const char text[] = "123456789";
    decoder.crc_register = 0xFFFFFFFF;
    crc_accumulate(reinterpret_cast<const uint8_t*>(text), 9);
    EXPECT_EQ(~decoder.crc_register, 0xCBF43926u);
    EXPECT_EQ(crc_lookup[1], 0x77073096u);
    EXPECT_EQ(crc_lookup[255], 0x2D02EF8Du);
}

TEST(Crc32, FastPathsMatchTheDefinition) {
    build_crc_lookup();
    std::mt19937 random(3);
    std::vector<uint8_t> data(5000);
    for (uint8_t& b : data) b = uint8_t(random());
    for (size_t offset = 0; offset < 16; offset += 5)
        for (size_t n = 0; n < 600; n += (n < 140 ? 1 : 37)) {
            const uint8_t* p = data.data() + offset;
            EXPECT_EQ(~crc_update(0xFFFFFFFF, p, n), crc_bit_by_bit(p, n)) << offset << " " << n;
        }
    // In pieces, as the entries' data arrives.
    uint32_t crc = 0xFFFFFFFF;
    for (size_t at = 0; at < data.size(); at += 777)
        crc = crc_update(crc, data.data() + at, std::min<size_t>(777, data.size() - at));
    EXPECT_EQ(~crc, crc_bit_by_bit(data.data(), data.size()));
}

}  // namespace
