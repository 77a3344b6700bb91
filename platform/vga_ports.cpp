// The adapter's I/O ports: each port goes to its register block. The Miscellaneous
// Output register has no block of its own and is handled here. Ports the adapter does
// not decode ignore writes and read as 0xFF, like an empty bus.
#include "platform/vga.h"
#include "platform/vga_adapter.h"

void port_write_byte(uint16_t port, uint8_t value) {
    switch (port) {
    case 0x3C0: case 0x3C1:
        vga_attribute_write(port, value);
        break;
    case 0x3C2:  // Miscellaneous Output: clock select and sync polarities
        vga.misc_output = value;
        break;
    case 0x3C4: case 0x3C5:
        vga_sequencer_write(port, value);
        break;
    case 0x3C6: case 0x3C7: case 0x3C8: case 0x3C9:
        vga_dac_write(port, value);
        break;
    case 0x3CE: case 0x3CF:
        vga_graphics_write(port, value);
        break;
    case 0x3D4: case 0x3D5:
        vga_crtc_write(port, value);
        break;
    default:
        break;
    }
}

// A word to a port is its low byte to the port and its high byte to the next one, as
// the processor does it: for an index port, the index and then the register's value.
void port_write_word(uint16_t port, uint16_t value) {
    port_write_byte(port, uint8_t(value & 0xFF));
    port_write_byte(uint16_t(port + 1), uint8_t(value >> 8));
}

uint8_t port_read_byte(uint16_t port) {
    switch (port) {
    case 0x3C0: case 0x3C1:
        return vga_attribute_read(port);
    case 0x3C2:  // Input Status 0: no switch sense, no vertical interrupt pending
        return 0x00;
    case 0x3C4: case 0x3C5:
        return vga_sequencer_read(port);
    case 0x3C6: case 0x3C7: case 0x3C8: case 0x3C9:
        return vga_dac_read(port);
    case 0x3CC:  // Miscellaneous Output, read back
        return vga.misc_output;
    case 0x3CE: case 0x3CF:
        return vga_graphics_read(port);
    case 0x3D4: case 0x3D5:
        return vga_crtc_read(port);
    case 0x3DA:
        return vga_input_status_1();
    default:
        return 0xFF;
    }
}
