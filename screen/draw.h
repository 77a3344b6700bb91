// Planar drawing primitives, programmed through the Sequencer and Graphics Controller.
#pragma once
#include <cstdint>

#include "screen/planar_bitmap.h"

void copy_block(uint16_t src_x, uint16_t src_y, uint16_t dst_x, uint16_t dst_y,
                uint16_t width, uint16_t height);
void fill_bar(uint16_t x, uint16_t y, uint16_t width, uint16_t height, uint16_t colour);
// bitmap: a PlanarBitmap (width, height, then planes 0-3 of rows of row bytes).
void put_bitmap(uint16_t x, uint16_t y, const uint8_t* bitmap);
