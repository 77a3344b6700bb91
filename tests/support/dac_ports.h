// DAC entries written and read back through the adapter's ports, as the tests set and
// check colours.
#pragma once
#include "platform/vga/vga.h"

#include <array>
#include <cstdint>

using Rgb = std::array<uint8_t, 3>;

inline Rgb dac_entry(uint8_t index) {
    port_write_byte(0x3C7, index);
    Rgb rgb;
    for (uint8_t& level : rgb) level = port_read_byte(0x3C9);
    return rgb;
}

inline void set_dac_entry(uint8_t index, Rgb rgb) {
    port_write_byte(0x3C8, index);
    for (uint8_t level : rgb) port_write_byte(0x3C9, level);
}
