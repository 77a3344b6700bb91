// What the front ends (window and headless runner) need from the adapter model to show it.
#pragma once
#include <cstdint>

// Rows of the picture: Vertical Display End + 1 in graphics modes, 400 in text mode.
int vga_visible_rows();
// The picture as 640 x vga_visible_rows() x 3 bytes of 8-bit RGB, row by row from the top.
void vga_render_rgb(uint8_t* rgb);
// 8-bit RGB of the border (the overscan register's DAC entry).
void vga_border_rgb(uint8_t rgb[3]);
// Grows on every change of what is shown; a front end presents only when it moved.
uint32_t vga_change_count();
