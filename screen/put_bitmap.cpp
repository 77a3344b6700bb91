// put_bitmap: writes a PlanarBitmap plane by plane. It relies on the state the BIOS
// mode set leaves (write mode 0, replace, Bit Mask 0xFF, Set/Reset disabled), in which
// each written byte lands in the selected plane unchanged.
#include "screen/draw.h"
#include "screen/adapter_registers.h"
#include "screen/layout.h"
#include "platform/vga/vga.h"
#include "platform/common/little_endian.h"

void put_bitmap(uint16_t x, uint16_t y, const uint8_t* bitmap) {
    uint16_t width = read_le16(bitmap);
    uint16_t height = read_le16(bitmap + 2);
    uint16_t row_bytes = bitmap_row_bytes(width);
    uint32_t plane_bytes = uint32_t(row_bytes) * height;
    uint16_t start = uint16_t(y * BYTES_PER_ROW + x / 8);

    for (int plane = 0; plane < 4; ++plane) {
        port_write_word(SEQ_INDEX, register_word(SEQ_MAP_MASK, uint8_t(1 << plane)));
        const uint8_t* data = bitmap + 4 + plane * plane_bytes;
        for (uint16_t row = 0; row < height; ++row) {
            uint16_t offset = uint16_t(start + row * BYTES_PER_ROW);
            for (uint16_t i = 0; i < row_bytes; ++i) video_write_byte(offset++, *data++);
        }
    }
    port_write_word(SEQ_INDEX, register_word(SEQ_MAP_MASK, 0x0F));
}
