// The EGA/VGA adapter's I/O ports and register indices under their standard names: one
// description for the model (platform/vga/vga_*.cpp) and for the code that programs it.
#pragma once
#include <cstdint>

// I/O ports.
enum : uint16_t {
    ATTR_INDEX_DATA = 0x3C0,   // Attribute Controller: index and data both written here
    ATTR_DATA_READ = 0x3C1,
    MISC_WRITE = 0x3C2,        // Miscellaneous Output written; Input Status 0 read
    SEQ_INDEX = 0x3C4, SEQ_DATA = 0x3C5,
    DAC_PEL_MASK = 0x3C6,
    DAC_READ_INDEX = 0x3C7,    // written: the entry to read; read: the DAC state
    DAC_WRITE_INDEX = 0x3C8,
    DAC_DATA = 0x3C9,          // red, green, blue in turn
    MISC_READ = 0x3CC,
    GC_INDEX = 0x3CE, GC_DATA = 0x3CF,
    CRTC_INDEX = 0x3D4, CRTC_DATA = 0x3D5,
    INPUT_STATUS_1 = 0x3DA,    // a read also resets the attribute index/data flip-flop
};

// Register indices.
enum : uint8_t {
    SEQ_RESET = 0x00, SEQ_CLOCKING_MODE = 0x01, SEQ_MAP_MASK = 0x02,
    SEQ_CHARACTER_MAP = 0x03, SEQ_MEMORY_MODE = 0x04,
};
enum : uint8_t {
    GC_SET_RESET = 0x00, GC_ENABLE_SET_RESET = 0x01, GC_COLOUR_COMPARE = 0x02,
    GC_DATA_ROTATE = 0x03, GC_READ_MAP_SELECT = 0x04, GC_MODE = 0x05, GC_MISC = 0x06,
    GC_COLOUR_DONT_CARE = 0x07, GC_BIT_MASK = 0x08,
};
enum : uint8_t {
    CRTC_OVERFLOW = 0x07, CRTC_VERTICAL_RETRACE_END = 0x11, CRTC_VERTICAL_DISPLAY_END = 0x12,
    CRTC_REGISTERS = 0x19,
};
enum : uint8_t {
    ATTR_PALETTE_ADDRESS_SOURCE = 0x20,
    ATTR_MODE_CONTROL = 0x10, ATTR_OVERSCAN = 0x11, ATTR_COLOUR_PLANE_ENABLE = 0x12,
    ATTR_HORIZONTAL_PANNING = 0x13, ATTR_COLOUR_SELECT = 0x14, ATTR_REGISTERS = 0x15,
};

