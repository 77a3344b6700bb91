// fill_bar: inverts a rectangle by XOR-ing all-ones data into the planes the colour
// selects, one byte column at a time with the Bit Mask limiting the pixels.
#include "screen/draw.h"
#include "screen/adapter_registers.h"
#include "screen/layout.h"
#include "platform/vga/vga.h"

namespace {

// Entry n has the n leftmost pixel bits of a byte set.
const uint8_t left_mask_table[9] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};

void invert_column(uint16_t offset, uint16_t height, uint8_t mask) {
    port_write_word(GC_INDEX, register_word(GC_BIT_MASK, mask));
    for (uint16_t row = 0; row < height; ++row) {
        video_read_byte(offset);          // the latches keep the pixels outside the mask
        video_write_byte(offset, 0xFF);   // XOR with ones inverts those inside it
        offset = uint16_t(offset + BYTES_PER_ROW);
    }
}

}  // namespace

void fill_bar(uint16_t x, uint16_t y, uint16_t width, uint16_t height, uint16_t colour) {
    uint16_t start = uint16_t(y * BYTES_PER_ROW + x / 8);
    unsigned s = x % 8;

    port_write_word(SEQ_INDEX, register_word(SEQ_MAP_MASK, uint8_t(colour)));
    port_write_word(GC_INDEX, register_word(GC_DATA_ROTATE, GC_FUNCTION_XOR));

    if (s + width < 8) {
        invert_column(start, height, uint8_t(left_mask_table[width] >> s));
    } else {
        invert_column(start, height, uint8_t(0xFF >> s));
        uint16_t offset = uint16_t(start + 1);
        unsigned remaining = width - (8 - s);
        for (; remaining >= 8; remaining -= 8) invert_column(offset++, height, 0xFF);
        if (remaining != 0) invert_column(offset, height, left_mask_table[remaining]);
    }

    port_write_word(SEQ_INDEX, register_word(SEQ_MAP_MASK, 0x0F));
    port_write_word(GC_INDEX, register_word(GC_DATA_ROTATE, GC_FUNCTION_REPLACE));
    port_write_word(GC_INDEX, register_word(GC_BIT_MASK, 0xFF));
}
