// The text renderer: Big5 / ASCII texts drawn transparently in one colour.
#pragma once
#include <cstdint>

struct GlyphEntry {
    uint8_t lead;        // Big5 lead byte
    uint8_t trail;       // Big5 trail byte
    uint8_t rows[30];    // 15 rows, 16-bit little-endian, bit 15 leftmost
};

extern const uint8_t ascii_font[256 * 16];
extern const GlyphEntry glyph_table[];
extern const int glyph_count;

void draw_text(uint16_t x, uint16_t y, uint8_t colour, const char* text);
