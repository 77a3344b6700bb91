// The PlanarBitmap that put_bitmap draws and form files hold: 16-bit width, 16-bit
// height, then planes 0-3, each `height` rows of row bytes, bit 7 the leftmost pixel.
#pragma once
#include <cstdint>

// width / 8 rounded to the nearest byte: 4-7 leftover pixels count as one more byte,
// 1-3 as none.
inline uint16_t bitmap_row_bytes(uint16_t width) {
    return uint16_t((width >> 3) + ((width >> 2) & 1));
}
