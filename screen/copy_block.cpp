// copy_block: moves a rectangle of all four planes through the latches, eight pixels
// per read and write, in write mode 1.
#include "screen/draw.h"
#include "screen/adapter_registers.h"
#include "screen/layout.h"
#include "platform/vga/vga.h"

namespace {

// Changes only the write-mode bit of the GC Mode register, keeping its other bits.
void set_write_mode_1(bool on) {
    port_write_byte(GC_INDEX, GC_MODE);
    uint8_t mode = port_read_byte(GC_DATA);
    mode = on ? uint8_t(mode | GC_MODE_WRITE_MODE_1) : uint8_t(mode & ~GC_MODE_WRITE_MODE_1);
    port_write_byte(GC_DATA, mode);
}

}  // namespace

void copy_block(uint16_t src_x, uint16_t src_y, uint16_t dst_x, uint16_t dst_y,
                uint16_t width, uint16_t height) {
    port_write_word(SEQ_INDEX, register_word(SEQ_MAP_MASK, 0x0F));
    set_write_mode_1(true);

    // Offsets live in the 64 KB window, so they wrap as 16-bit values.
    uint16_t src = uint16_t(src_y * BYTES_PER_ROW + src_x / 8);
    uint16_t dst = uint16_t(dst_y * BYTES_PER_ROW + dst_x / 8);
    uint16_t n = width / 8;
    uint16_t skip = uint16_t(BYTES_PER_ROW - n);

    // Both rectangles are walked in the same linear order with the same stride, so
    // walking away from the overlap (forward when the source lies at or after the
    // destination, backward otherwise) never reads a byte already overwritten.
    if (src >= dst) {
        for (uint16_t row = 0; row < height; ++row) {
            for (uint16_t i = 0; i < n; ++i) {
                video_read_byte(src++);          // latches take the byte of all four planes
                video_write_byte(dst++, 0);      // write mode 1 stores the latches
            }
            src = uint16_t(src + skip);
            dst = uint16_t(dst + skip);
        }
    } else if (height > 0 && n > 0) {
        uint16_t last = uint16_t((height - 1) * BYTES_PER_ROW + n - 1);
        src = uint16_t(src + last);
        dst = uint16_t(dst + last);
        for (uint16_t row = 0; row < height; ++row) {
            for (uint16_t i = 0; i < n; ++i) {
                video_read_byte(src--);
                video_write_byte(dst--, 0);
            }
            src = uint16_t(src - skip);
            dst = uint16_t(dst - skip);
        }
    }

    set_write_mode_1(false);
}
