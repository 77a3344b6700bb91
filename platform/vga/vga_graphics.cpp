// Graphics Controller (index 0x3CE, data 0x3CF). Its registers steer every video-memory
// access; video_read_byte and video_write_byte apply them (platform/vga/vga_memory.cpp).
// The data port reads back the indexed register, which lets a caller change some bits of
// the Mode register and keep the others.
#include "platform/vga/vga_adapter.h"

void vga_graphics_write(uint16_t port, uint8_t value) {
    if (port == GC_INDEX) {
        vga.gc_index = value & 0x0F;
        return;
    }
    switch (vga.gc_index) {
    case GC_SET_RESET:         // Set/Reset: colour written to the planes Enable Set/Reset picks
    case GC_ENABLE_SET_RESET:  // Enable Set/Reset: planes taking Set/Reset in write mode 0
    case GC_COLOUR_COMPARE:    // Colour Compare: colour read mode 1 looks for
    case GC_DATA_ROTATE:       // Data Rotate: bits 0-2 rotation, bits 3-4 function
    case GC_READ_MAP_SELECT:   // Read Map Select: plane read mode 0 returns
    case GC_MODE:              // Mode: bits 0-1 write mode, bit 3 read mode
    case GC_MISC:              // Miscellaneous: graphics/text and memory map
    case GC_COLOUR_DONT_CARE:  // Colour Don't Care: planes read mode 1 compares
    case GC_BIT_MASK:          // Bit Mask: pixels a write may change
        vga.gc[vga.gc_index] = value;
        break;
    default:                   // no register behind indices 9-15
        break;
    }
}

uint8_t vga_graphics_read(uint16_t port) {
    if (port == GC_INDEX) return vga.gc_index;
    return vga.gc_index <= GC_BIT_MASK ? vga.gc[vga.gc_index] : 0xFF;
}
