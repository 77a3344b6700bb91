// Attribute Controller (0x3C0 for index and data in turn, data read at 0x3C1) and Input
// Status 1 (0x3DA), whose read puts the controller's flip-flop back to the index.
// Bit 0x20 of the index byte is the palette address source: while it is clear the
// controller's registers are open to the processor and the picture is blank.
#include "platform/vga/vga_adapter.h"

void vga_attribute_write(uint16_t port, uint8_t value) {
    if (port != ATTR_INDEX_DATA) return;  // 0x3C1 is read-only
    if (!vga.attr_at_data) {
        uint8_t old_source = vga.attr_index & ATTR_PALETTE_ADDRESS_SOURCE;
        vga.attr_index = value & 0x3F;
        vga.attr_at_data = 1;
        if ((value & ATTR_PALETTE_ADDRESS_SOURCE) != old_source) ++vga.change_count;
        return;
    }
    vga.attr_at_data = 0;
    uint8_t index = vga.attr_index & 0x1F;
    switch (index) {
    case ATTR_MODE_CONTROL:          // Mode Control: bit 0 graphics, bit 7 palette bits 5-4 select
        vga.attr[index] = value;
        vga_crtc_update_visible_rows();  // text and graphics show different heights
        break;
    case ATTR_OVERSCAN:              // Overscan: DAC entry of the border
    case ATTR_COLOUR_PLANE_ENABLE:   // Colour Plane Enable: planes that reach the palette
    case ATTR_HORIZONTAL_PANNING:    // Horizontal PEL Panning
    case ATTR_COLOUR_SELECT:         // Colour Select: high bits of the DAC index
        vga.attr[index] = value;
        break;
    default:
        if (index < 16)              // Palette registers 0-15: DAC index of each colour
            vga.attr[index] = value & 0x3F;
        else
            return;                  // no register behind 0x15-0x1F
        break;
    }
    ++vga.change_count;
}

uint8_t vga_attribute_read(uint16_t port) {
    if (port == ATTR_INDEX_DATA) return vga.attr_index;
    uint8_t index = vga.attr_index & 0x1F;
    return index < ATTR_REGISTERS ? vga.attr[index] : 0xFF;
}

// Bit 0 is set while the display is not drawing (blanking), bit 3 during vertical
// retrace. The phase moves on with every read, so loops that wait for either edge of
// the retrace end after a few reads.
uint8_t vga_input_status_1() {
    vga.attr_at_data = 0;
    uint8_t phase = vga.status_phase++ & 3;
    uint8_t status = 0;
    if (phase >= 2) status |= 0x01;
    if (phase == 3) status |= 0x08;
    return status;
}
