// The adapter's I/O ports: each port goes to its register block. The Miscellaneous
// Output register has no block of its own and is handled here. Ports the adapter does
// not decode ignore writes and read as 0xFF, like an empty bus.
#include "platform/vga/vga.h"
#include "platform/vga/vga_adapter.h"

void port_write_byte(uint16_t port, uint8_t value) {
    switch (port) {
    case ATTR_INDEX_DATA: case ATTR_DATA_READ:
        vga_attribute_write(port, value);
        break;
    case MISC_WRITE:  // Miscellaneous Output: clock select and sync polarities
        vga.misc_output = value;
        break;
    case SEQ_INDEX: case SEQ_DATA:
        vga_sequencer_write(port, value);
        break;
    case DAC_PEL_MASK: case DAC_READ_INDEX: case DAC_WRITE_INDEX: case DAC_DATA:
        vga_dac_write(port, value);
        break;
    case GC_INDEX: case GC_DATA:
        vga_graphics_write(port, value);
        break;
    case CRTC_INDEX: case CRTC_DATA:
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
    case ATTR_INDEX_DATA: case ATTR_DATA_READ:
        return vga_attribute_read(port);
    case MISC_WRITE:  // Input Status 0: no switch sense, no vertical interrupt pending
        return 0x00;
    case SEQ_INDEX: case SEQ_DATA:
        return vga_sequencer_read(port);
    case DAC_PEL_MASK: case DAC_READ_INDEX: case DAC_WRITE_INDEX: case DAC_DATA:
        return vga_dac_read(port);
    case MISC_READ:  // Miscellaneous Output, read back
        return vga.misc_output;
    case GC_INDEX: case GC_DATA:
        return vga_graphics_read(port);
    case CRTC_INDEX: case CRTC_DATA:
        return vga_crtc_read(port);
    case INPUT_STATUS_1:
        return vga_input_status_1();
    default:
        return 0xFF;
    }
}
