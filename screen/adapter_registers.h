// The EGA/VGA adapter as the drawing code programs it: the ports and register indices
// (platform/vga/vga_registers.h) and the values the drawing code writes.
#pragma once
#include <cstdint>

#include "platform/vga/vga_registers.h"

constexpr uint8_t GC_FUNCTION_REPLACE = 0x00, GC_FUNCTION_XOR = 0x18;
constexpr uint8_t GC_MODE_WRITE_MODE_1 = 0x01;

// One register in one word access: index in the low byte, value in the high byte.
inline uint16_t register_word(uint8_t index, uint8_t value) {
    return uint16_t(value << 8 | index);
}
