// put_bitmap: row bytes rounded to the nearest byte, each plane's rows landing at
// y * 80 + x / 8, nothing beyond them touched.
#include "screen/draw.h"
#include "adapter_probe.h"

#include <gtest/gtest.h>

namespace {

TEST(BitmapRowBytes, RoundsToTheNearestByte) {
    const struct { uint16_t width, bytes; } cases[] = {
        {640, 80}, {12, 2}, {10, 1}, {8, 1}, {7, 1}, {4, 1}, {3, 0}, {13, 2}, {11, 1}, {0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(bitmap_row_bytes(c.width), c.bytes) << c.width;
}

// A bitmap of `width` x 3 whose byte for plane p, row r, byte b is 0x10 * (p + 1) + 4 * r + b.
std::vector<uint8_t> make_bitmap(uint16_t width, uint16_t row_bytes) {
    std::vector<uint8_t> bitmap = {uint8_t(width), uint8_t(width >> 8), 3, 0};
    for (int p = 0; p < 4; ++p)
        for (int r = 0; r < 3; ++r)
            for (int b = 0; b < row_bytes; ++b) bitmap.push_back(uint8_t(0x10 * (p + 1) + 4 * r + b));
    bitmap.push_back(0xEE);   // would show up if a row read one byte too many
    return bitmap;
}

TEST(PutBitmap, WritesRowBytesPerRowIntoEachPlane) {
    const struct { uint16_t width, row_bytes; } cases[] = {{12, 2}, {10, 1}};
    for (const auto& c : cases) {
        start_graphics_mode();
        fill_pattern(0, 10);
        Planes before = read_planes();
        std::vector<uint8_t> bitmap = make_bitmap(c.width, c.row_bytes);
        put_bitmap(19, 4, bitmap.data());   // x 19 is rounded down to byte 2

        Planes expected = before;
        for (int p = 0; p < 4; ++p)
            for (int r = 0; r < 3; ++r)
                for (int b = 0; b < c.row_bytes; ++b)
                    expected[p][(4 + r) * 80 + 2 + b] = uint8_t(0x10 * (p + 1) + 4 * r + b);
        EXPECT_TRUE(read_planes() == expected) << "width " << c.width;
        EXPECT_EQ(sequencer_register(2) & 0x0F, 0x0F);
    }
}

}  // namespace
