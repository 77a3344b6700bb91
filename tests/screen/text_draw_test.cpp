// draw_text: glyphs drawn transparently in one colour through Set/Reset and the Bit
// Mask, at any x, single- and double-byte cells side by side.
#include "screen/text.h"
#include "adapter_probe.h"
#include "platform/common/little_endian.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// Rows 0-15 of the A glyph, written out by hand.
const uint8_t glyph_A[16] = {0x00, 0x00, 0x00, 0x08, 0x1C, 0x36, 0x63, 0x63,
                             0x7F, 0x63, 0x63, 0x63, 0x00, 0x00, 0x00, 0x00};

// Whether pixel (column, row) of a cell is set; columns and rows outside it are not.
using CellInk = std::function<bool(int column, int row)>;

CellInk single_byte(const uint8_t* rows) {
    return [rows](int c, int r) { return c >= 0 && c < 8 && r >= 0 && r < 16 && (rows[r] >> (7 - c) & 1); };
}

CellInk double_byte(const uint8_t* rows) {
    return [rows](int c, int r) {
        if (c < 0 || c >= 16 || r < 0 || r >= 15) return false;
        uint16_t w = read_le16(rows + 2 * r);
        return ((w >> (15 - c)) & 1) != 0;
    };
}

// The hollow rectangle drawn for a Big5 code without a glyph: columns 1-14, rows 1-13.
bool placeholder(int c, int r) {
    bool across = (r == 1 || r == 13) && c >= 1 && c <= 14;
    bool down = (c == 1 || c == 14) && r >= 1 && r <= 13;
    return across || down;
}

const uint8_t* glyph_rows(uint8_t lead, uint8_t trail) {
    for (int i = 0; i < glyph_count; ++i)
        if (glyph_table[i].lead == lead && glyph_table[i].trail == trail) return glyph_table[i].rows;
    return nullptr;
}

class DrawText : public ::testing::Test {
protected:
    void SetUp() override { start_graphics_mode(); }

    // Paints every pixel of rows 180-239 in `colour`.
    static void paint_background(uint8_t colour) {
        for (int p = 0; p < 4; ++p)
            for (int i = 180 * 80; i < 240 * 80; ++i)
                host_set_plane_byte(p, uint16_t(i), (colour >> p & 1) ? 0xFF : 0x00);
    }

    // Checks pixels x - 8 ... x + 40, rows y - 2 ... y + 17: the ink of `cells` (each at
    // its own x offset from x) in `colour`, all else in `background`.
    static void expect_pixels(int x, int y, uint8_t colour, uint8_t background,
                              std::initializer_list<std::pair<int, CellInk>> cells) {
        for (int row = y - 2; row < y + 18; ++row) {
            for (int px = x - 8; px < x + 40; ++px) {
                bool ink = false;
                for (const auto& cell : cells) ink = ink || cell.second(px - x - cell.first, row - y);
                ASSERT_EQ(host_pixel_index(px, row), ink ? colour : background)
                    << "x " << x << " pixel (" << px << ", " << row << ")";
            }
        }
    }
};

// The same pixels relative to x whatever x mod 8 is, for 8- and 16-pixel cells; row 15
// and everything around the glyphs keep the background.
TEST_F(DrawText, GlyphPixelsLandRelativeToXAtAnyShift) {
    const uint8_t* an = glyph_rows(0xA6, 0x77);   // 安
    ASSERT_NE(an, nullptr);
    for (uint16_t x : {200, 204, 203, 207, 201}) {
        paint_background(10);
        draw_text(x, 200, 5, "A\xa6\x77");       // A安
        expect_pixels(x, 200, 5, 10, {{0, single_byte(glyph_A)}, {8, double_byte(an)}});
    }
}

TEST_F(DrawText, SecondDrawChangesNothingAnotherColourRecoloursTheGlyph) {
    paint_background(3);
    draw_text(204, 200, 9, "A");
    Planes once = read_planes();
    draw_text(204, 200, 9, "A");
    EXPECT_TRUE(read_planes() == once);
    draw_text(204, 200, 12, "A");
    expect_pixels(204, 200, 12, 3, {{0, single_byte(glyph_A)}});
    draw_text(204, 200, 0, "A");   // colour 0, the editing cursor's
    expect_pixels(204, 200, 0, 3, {{0, single_byte(glyph_A)}});
}

// Five 8-pixel cells and four 16-pixel cells: the caption spans x 200-303 and a
// character after it starts at 304.
TEST_F(DrawText, StartAndInstallCaptionCovers104Pixels) {
    const char* caption = "<F1> \xb6\x7d\xa9\x6c\xa6\x77\xb8\xcb";   // <F1> 開始安裝
    draw_text(200, 200, 15, caption);
    int leftmost = 640, rightmost = -1;
    for (int row = 190; row < 230; ++row)
        for (int px = 180; px < 340; ++px)
            if (host_pixel_index(px, row)) {
                leftmost = std::min(leftmost, px);
                rightmost = std::max(rightmost, px);
            }
    EXPECT_GE(leftmost, 200);
    EXPECT_GE(rightmost, 288);   // 裝 fills the last cell, 288-303
    EXPECT_LT(rightmost, 304);
    draw_text(304, 200, 15, "A");
    Planes separately = read_planes();

    start_graphics_mode();
    draw_text(200, 200, 15, "<F1> \xb6\x7d\xa9\x6c\xa6\x77\xb8\xcb" "A");
    EXPECT_TRUE(read_planes() == separately);
}

TEST_F(DrawText, CodeWithoutGlyphShowsPlaceholderBoxAndAdvances16) {
    ASSERT_EQ(glyph_rows(0xA6, 0x4C), nullptr);   // 印
    for (uint16_t x : {200, 204}) {
        paint_background(1);
        draw_text(x, 200, 15, "\xa6\x4c" "A");     // 印A
        expect_pixels(x, 200, 15, 1, {{0, placeholder}, {16, single_byte(glyph_A)}});
    }
}

// A lead byte directly before the terminator ends the text there; nothing past the
// NUL is read (the buffer ends at it).
TEST_F(DrawText, LeadByteBeforeNulEndsTheText) {
    std::unique_ptr<char[]> text(new char[3]);
    std::memcpy(text.get(), "A\xa6", 3);
    draw_text(200, 200, 15, text.get());
    expect_pixels(200, 200, 15, 0, {{0, single_byte(glyph_A)}});
}

TEST_F(DrawText, LeavesSetResetEnabledInItsColour) {
    draw_text(200, 200, 7, "");
    EXPECT_EQ(gc_register(0) & 0x0F, 7);
    EXPECT_EQ(gc_register(1) & 0x0F, 0x0F);
    EXPECT_EQ(host_pixel_index(200, 200), 0);   // an empty text draws nothing
    draw_text(200, 200, 14, "A\xa6\x77");
    EXPECT_EQ(gc_register(0) & 0x0F, 14);
    EXPECT_EQ(gc_register(1) & 0x0F, 0x0F);
    EXPECT_EQ(gc_register(5) & 0x03, 0);
    EXPECT_EQ(gc_register(3), 0);
}

}  // namespace
