// Test helpers for the palette: DAC entries and attribute registers read back through
// their ports, and palettes built from a rule.
#pragma once
#include "screen/palette.h"
#include "support/dac_ports.h"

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
