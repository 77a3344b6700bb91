// Reading rectangles of the emulated screen as colour indices, and the reference
// drawings the driver's tests compare them with.
#pragma once
#include "platform/dos/machine_control.h"
#include "screen/draw.h"
#include "screen/text.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<uint8_t> capture_indices(int x, int y, int w, int h) {
    std::vector<uint8_t> out;
    out.reserve(size_t(w) * size_t(h));
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) out.push_back(host_pixel_index(col, row));
    return out;
}

// Fills the screen rectangle and its place 400 rows lower with a pattern of all 16
// colours, so that restores from the clean copy and texts on top of it can be told apart.
inline void paint_pattern(int x, int y, int w, int h, int salt) {
    for (int row = y; row < y + h; ++row)
        for (int byte = x / 8; byte < (x + w + 7) / 8; ++byte)
            for (int plane = 0; plane < 4; ++plane)
                host_set_plane_byte(plane, uint16_t(row * 80 + byte),
                                    uint8_t((row * 37 + byte * 11 + plane * 71 + salt) * 29));
}

// The message panel as it must look with these lines: the clean background from its
// copy at (200, 580) and each line drawn in colour 15, 20 rows apart.
inline std::vector<uint8_t> reference_panel(const std::vector<const char*>& lines) {
    copy_block(200, 580, 200, 180, 208, 80);
    for (size_t i = 0; i < lines.size(); ++i) draw_text(200, uint16_t(180 + 20 * i), 15, lines[i]);
    return capture_indices(200, 180, 208, 80);
}

inline std::vector<uint8_t> panel_now() { return capture_indices(200, 180, 208, 80); }
