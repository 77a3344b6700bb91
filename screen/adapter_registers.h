// Ports and register numbers of the EGA/VGA adapter that the drawing code programs.
#pragma once
#include <cstdint>

// Sequencer: index and data port.
constexpr uint16_t SEQ_INDEX = 0x3C4, SEQ_DATA = 0x3C5;
constexpr uint8_t SEQ_MAP_MASK = 0x02;

// Graphics Controller: index and data port.
constexpr uint16_t GC_INDEX = 0x3CE, GC_DATA = 0x3CF;
constexpr uint8_t GC_SET_RESET = 0x00, GC_ENABLE_SET_RESET = 0x01, GC_DATA_ROTATE = 0x03,
                  GC_MODE = 0x05, GC_BIT_MASK = 0x08;
constexpr uint8_t GC_FUNCTION_REPLACE = 0x00, GC_FUNCTION_XOR = 0x18;
constexpr uint8_t GC_MODE_WRITE_MODE_1 = 0x01;

// Attribute Controller (index and data both written to 0x3C0; the input status
// register at 0x3DA resets its address/data flip-flop when read).
constexpr uint16_t ATTR_INDEX_DATA = 0x3C0, INPUT_STATUS_1 = 0x3DA;
constexpr uint8_t ATTR_OVERSCAN = 0x11, ATTR_PALETTE_ENABLE = 0x20;

// DAC: write index, then red, green, blue.
constexpr uint16_t DAC_WRITE_INDEX = 0x3C8, DAC_DATA = 0x3C9;

// One register in one word access: index in the low byte, value in the high byte.
inline uint16_t register_word(uint8_t index, uint8_t value) {
    return uint16_t(value << 8 | index);
}
