// CRTC (index 0x3D4, data 0x3D5, both readable). All registers are stored; the model uses
// the vertical display end to know how many rows are shown. Bit 7 of Vertical Retrace
// End protects registers 0-7 from writes, all but the line-compare bit 4 of Overflow.
#include "platform/vga/vga_adapter.h"

namespace {

constexpr uint8_t CRTC_PROTECT = 0x80;           // Vertical Retrace End bit 7
constexpr uint8_t OVERFLOW_LINE_COMPARE_8 = 0x10;  // the one Overflow bit left writable

}  // namespace

void vga_crtc_update_visible_rows() {
    int rows = vga_rows_shown(vga);
    if (rows == vga.visible_rows) return;
    vga.visible_rows = rows;
    vga.visible_bytes = uint32_t(rows) * 80;
    ++vga.change_count;
}

void vga_crtc_write(uint16_t port, uint8_t value) {
    if (port == CRTC_INDEX) {
        vga.crtc_index = value & 0x1F;
        return;
    }
    uint8_t index = vga.crtc_index;
    if (index >= CRTC_REGISTERS) return;  // no register there
    bool locked = (vga.crtc[CRTC_VERTICAL_RETRACE_END] & CRTC_PROTECT) != 0;
    switch (index) {
    case 0x00:  // Horizontal Total
    case 0x01:  // End Horizontal Display
    case 0x02:  // Start Horizontal Blanking
    case 0x03:  // End Horizontal Blanking
    case 0x04:  // Start Horizontal Retrace
    case 0x05:  // End Horizontal Retrace
    case 0x06:  // Vertical Total
        if (!locked) vga.crtc[index] = value;
        break;
    case CRTC_OVERFLOW:  // Overflow: bit 8 (and 9) of the vertical counts
        if (locked)
            vga.crtc[index] = uint8_t((vga.crtc[index] & ~OVERFLOW_LINE_COMPARE_8) |
                                      (value & OVERFLOW_LINE_COMPARE_8));
        else
            vga.crtc[index] = value;
        vga_crtc_update_visible_rows();
        break;
    case CRTC_VERTICAL_DISPLAY_END:  // Vertical Display End: low 8 bits of the last shown row
        vga.crtc[index] = value;
        vga_crtc_update_visible_rows();
        break;
    default:    // 0x08 Preset Row Scan to 0x18 Line Compare (0x11 holds the protection bit)
        vga.crtc[index] = value;
        break;
    }
}

uint8_t vga_crtc_read(uint16_t port) {
    if (port == CRTC_INDEX) return vga.crtc_index;
    return vga.crtc_index < CRTC_REGISTERS ? vga.crtc[vga.crtc_index] : 0xFF;
}
