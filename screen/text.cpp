// draw_text: Big5 / ASCII texts drawn transparently in one colour. Set/Reset supplies
// the colour to all four planes; the Bit Mask, set per byte, chooses which pixels take
// it, and reading each byte first loads the latches so every other pixel keeps its value.
#include "screen/text.h"
#include "screen/adapter_registers.h"
#include "screen/layout.h"
#include "platform/vga/vga.h"
#include "platform/common/little_endian.h"

namespace {

constexpr int GLYPH_ROWS = 15;   // row 15 of a cell is never drawn

// Shown for a double-byte code that the glyph table does not hold: a hollow rectangle
// filling the 16 x 15 cell, one pixel in from its edges, so the gap is visible.
const uint8_t missing_glyph[GLYPH_ROWS * 2] = {
    0x00, 0x00,  0xFE, 0x7F,  0x02, 0x40,  0x02, 0x40,  0x02, 0x40,
    0x02, 0x40,  0x02, 0x40,  0x02, 0x40,  0x02, 0x40,  0x02, 0x40,
    0x02, 0x40,  0x02, 0x40,  0x02, 0x40,  0xFE, 0x7F,  0x00, 0x00,
};

// Reading loads the latches; the value written back does not matter, since with
// Set/Reset enabled for all planes each plane takes its colour bit where the mask is set.
void paint_byte(uint16_t offset, uint8_t mask) {
    port_write_byte(GC_DATA, mask);
    uint8_t value = video_read_byte(offset);
    video_write_byte(offset, value);
}

void draw_single(uint16_t offset, unsigned s, const uint8_t* glyph) {
    port_write_byte(GC_INDEX, GC_BIT_MASK);
    for (int r = 0; r < GLYPH_ROWS; ++r) {
        uint8_t g = glyph[r];
        uint16_t row = uint16_t(offset + r * BYTES_PER_ROW);
        paint_byte(row, uint8_t(g >> s));
        paint_byte(uint16_t(row + 1), uint8_t(g << (8 - s)));
    }
}

void draw_double(uint16_t offset, unsigned s, const uint8_t* rows) {
    port_write_byte(GC_INDEX, GC_BIT_MASK);
    for (int r = 0; r < GLYPH_ROWS; ++r) {
        uint16_t w = read_le16(rows + 2 * r);   // bit 15 leftmost
        uint32_t v = (uint32_t(w) << (8 - s)) & 0xFFFFFF;
        uint16_t row = uint16_t(offset + r * BYTES_PER_ROW);
        paint_byte(row, uint8_t((w >> 8) >> s));
        paint_byte(uint16_t(row + 1), uint8_t(v >> 8));
        paint_byte(uint16_t(row + 2), uint8_t(v));
    }
}

// The rows of the first entry with this Big5 code, or the placeholder when none has it.
const uint8_t* find_glyph(uint8_t lead, uint8_t trail) {
    for (int i = 0; i < glyph_count; ++i) {
        if (glyph_table[i].lead == lead && glyph_table[i].trail == trail) return glyph_table[i].rows;
    }
    return missing_glyph;
}

}  // namespace

void draw_text(uint16_t x, uint16_t y, uint8_t colour, const char* text) {
    port_write_word(GC_INDEX, register_word(GC_SET_RESET, colour));
    port_write_word(GC_INDEX, register_word(GC_ENABLE_SET_RESET, 0x0F));

    uint16_t offset = uint16_t(y * BYTES_PER_ROW + x / 8);
    unsigned s = x % 8;   // every cell is whole bytes wide, so s holds for the whole text
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    for (;;) {
        uint8_t b = *p++;
        if (b == 0) return;
        if (b < 0x80) {
            draw_single(offset, s, &ascii_font[b * 16]);
            offset = uint16_t(offset + 1);
        } else {
            uint8_t t = *p;
            if (t == 0) return;   // a lead byte with nothing after it ends the text
            ++p;
            draw_double(offset, s, find_glyph(b, t));
            offset = uint16_t(offset + 2);
        }
    }
}
