// Test helpers for the screen code: the adapter's registers read back through their
// data ports, and the planes seen through the host side of the adapter model.
#pragma once
#include "platform/dos/bios.h"
#include "platform/dos/machine_control.h"
#include "platform/vga/vga.h"

#include <array>
#include <cstdint>
#include <vector>

inline uint8_t gc_register(uint8_t index) {
    port_write_byte(0x3CE, index);
    return port_read_byte(0x3CF);
}

inline uint8_t sequencer_register(uint8_t index) {
    port_write_byte(0x3C4, index);
    return port_read_byte(0x3C5);
}

inline void set_gc_register(uint8_t index, uint8_t value) {
    port_write_byte(0x3CE, index);
    port_write_byte(0x3CF, value);
}

// A headless machine in mode 0x12, the state every drawing operation starts from.
inline void start_graphics_mode() {
    host_start_headless();
    bios_set_video_mode(0x12);
}

// All four planes of the 64 KB window, for comparing whole states.
using Planes = std::array<std::vector<uint8_t>, 4>;

inline Planes read_planes() {
    Planes planes;
    for (int p = 0; p < 4; ++p) {
        planes[p].resize(65536);
        for (uint32_t i = 0; i < 65536; ++i) planes[p][i] = host_plane_byte(p, uint16_t(i));
    }
    return planes;
}

// Fills rows [first_row, first_row + rows) of every plane with bytes that differ per
// plane, row and column, so that a byte landing in the wrong place shows.
inline void fill_pattern(int first_row, int rows) {
    for (int p = 0; p < 4; ++p) {
        for (int r = first_row; r < first_row + rows; ++r) {
            for (int b = 0; b < 80; ++b) {
                host_set_plane_byte(p, uint16_t(r * 80 + b), uint8_t(r * 7 + b * 13 + p * 61 + 1));
            }
        }
    }
}
