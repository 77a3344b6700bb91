// Test helpers for the palette: DAC entries and attribute registers read back through
// their ports, and palettes built from a rule.
#pragma once
#include "screen/palette.h"
#include "platform/vga.h"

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

// Reads an attribute register with the palette left on (bit 0x20 of the index set).
inline uint8_t attribute_register(uint8_t index) {
    port_read_byte(0x3DA);
    port_write_byte(0x3C0, uint8_t(index | 0x20));
    uint8_t value = port_read_byte(0x3C1);
    port_read_byte(0x3DA);
    return value;
}

inline void set_attribute_register(uint8_t index, uint8_t value) {
    port_read_byte(0x3DA);
    port_write_byte(0x3C0, uint8_t(index | 0x20));
    port_write_byte(0x3C0, value);
}

// The 16 DAC entries a set_palette(0, 16, ...) writes, as 48 levels.
inline std::array<uint8_t, 48> dac_levels() {
    std::array<uint8_t, 48> levels;
    for (uint8_t i = 0; i < 16; ++i) {
        Rgb rgb = dac_entry(i);
        for (int c = 0; c < 3; ++c) levels[3 * i + c] = rgb[c];
    }
    return levels;
}

template <typename Rule>
PaletteRGB make_palette(Rule rule) {
    PaletteRGB palette;
    for (int i = 0; i < 48; ++i) palette.level[i] = uint8_t(rule(i));
    return palette;
}
