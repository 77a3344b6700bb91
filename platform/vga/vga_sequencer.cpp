// Sequencer (index 0x3C4, data 0x3C5). Of its registers only the Map Mask acts in this
// model, in video_write_byte; the others are stored and read back.
#include "platform/vga/vga_adapter.h"

void vga_sequencer_write(uint16_t port, uint8_t value) {
    if (port == SEQ_INDEX) {
        vga.seq_index = value & 0x07;
        return;
    }
    switch (vga.seq_index) {
    case SEQ_RESET:          // Reset: synchronous/asynchronous reset bits; no effect here
    case SEQ_CLOCKING_MODE:  // Clocking Mode: dot clock and character width
    case SEQ_MAP_MASK:       // Map Mask: bit p lets writes reach plane p
    case SEQ_CHARACTER_MAP:  // Character Map Select: text fonts
    case SEQ_MEMORY_MODE:    // Memory Mode: chain and odd/even addressing
        vga.seq[vga.seq_index] = value;
        break;
    default:                 // no register behind indices 5-7
        break;
    }
}

uint8_t vga_sequencer_read(uint16_t port) {
    if (port == SEQ_INDEX) return vga.seq_index;
    return vga.seq_index <= SEQ_MEMORY_MODE ? vga.seq[vga.seq_index] : 0xFF;
}
