// fill_bar: the byte columns it splits a rectangle into, the XOR over the latches, and
// the register state it leaves behind.
#include "screen/draw.h"
#include "screen/text.h"
#include "adapter_probe.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct FillCase {
    uint16_t x, width;
    std::map<int, uint8_t> masks;   // byte column of the row -> pixels inverted
};

// Hand-worked masks: s = x mod 8, a left column 0xFF >> s, full columns, a right column.
const FillCase fill_cases[] = {
    {204, 8, {{25, 0x0F}, {26, 0xF0}}},            // four right pixels, four left pixels
    {200, 16, {{25, 0xFF}, {26, 0xFF}}},           // aligned: two full columns
    {203, 3, {{25, 0x1C}}},                        // inside one byte: pixels 3-5
    {206, 2, {{25, 0x03}}},                        // ends exactly on the byte's edge
    {201, 23, {{25, 0x7F}, {26, 0xFF}, {27, 0xFF}}},
    {205, 13, {{25, 0x07}, {26, 0xFF}, {27, 0xC0}}},
    {200, 0, {}},                                  // width 0 changes nothing
};

class FillBar : public ::testing::Test {
protected:
    void SetUp() override {
        start_graphics_mode();
        fill_pattern(0, 40);
    }
};

// Bytes 20-31 of the bar's rows and two rows either side, compared with the pattern
// inverted under the masks.
void expect_inverted(const Planes& before, const FillCase& c, uint16_t y, uint16_t height) {
    for (int p = 0; p < 4; ++p) {
        for (int row = y - 2; row < y + height + 2; ++row) {
            for (int b = 20; b < 32; ++b) {
                uint16_t offset = uint16_t(row * 80 + b);
                uint8_t mask = 0;
                auto it = c.masks.find(b);
                if (row >= y && row < y + height && it != c.masks.end()) mask = it->second;
                ASSERT_EQ(host_plane_byte(p, offset), uint8_t(before[p][offset] ^ mask))
                    << "x " << c.x << " width " << c.width << " plane " << p << " row " << row
                    << " byte " << b;
            }
        }
    }
}

TEST_F(FillBar, InvertsExactlyTheColumnsOfItsRectangle) {
    for (const FillCase& c : fill_cases) {
        Planes before = read_planes();
        fill_bar(c.x, 10, c.width, 3, 15);
        expect_inverted(before, c, 10, 3);
    }
}

// Colour 255 selects the same four planes as 15; a colour 15 text drawn before leaves
// Set/Reset enabled with all ones, so the bar inverts as with the written 0xFF.
TEST_F(FillBar, SameResultForColour15And255WithOrWithoutSetResetLeftOn) {
    const FillCase& c = fill_cases[0];
    for (uint16_t colour : {15, 255}) {
        for (bool text_before : {false, true}) {
            if (text_before) draw_text(0, 100, 15, "");
            Planes before = read_planes();
            fill_bar(c.x, 12, c.width, 16, colour);
            expect_inverted(before, c, 12, 16);
            fill_bar(c.x, 12, c.width, 16, colour);   // twice restores
            EXPECT_EQ(read_planes(), before) << "colour " << colour;
        }
    }
}

TEST_F(FillBar, WhiteCaptionPixelBecomesBlack) {
    for (int p = 0; p < 4; ++p) host_set_plane_byte(p, 300 * 80 + 30, 0x80);   // pixel (240, 300) white
    fill_bar(240, 290, 8, 16, 255);
    EXPECT_EQ(host_pixel_index(240, 300), 0);
    EXPECT_EQ(host_pixel_index(241, 300), 15);
}

TEST_F(FillBar, LeavesMapMaskReplaceAndFullBitMask) {
    fill_bar(205, 10, 13, 3, 255);
    EXPECT_EQ(sequencer_register(2) & 0x0F, 0x0F);
    EXPECT_EQ(gc_register(3), 0x00);
    EXPECT_EQ(gc_register(8), 0xFF);
    EXPECT_EQ(gc_register(5) & 0x03, 0x00);
}

}  // namespace
