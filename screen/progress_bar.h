// The progress bars of the disk copy and of the extraction: 240 pixels in 30 steps of
// 8, grown by inverting only the newly reached part with fill_bar, so that the caption
// drawn inside a bar stays readable as the bar passes over it.
#pragma once
#include <cstdint>

struct ProgressBar {
    uint16_t y;          // top row: BAR1_Y or BAR2_Y
    uint16_t filled_px;  // pixels inverted so far
    uint8_t colour;      // the fill_bar colour: COLOUR_BAR_COPY or COLOUR_BAR_EXTRACT
};

// Copies the bar's clean background back from 400 rows lower; the bar is empty again.
void clear_progress_bar(ProgressBar* bar);
// Draws a caption inside the bar at x, in the text colour.
void draw_bar_caption(const ProgressBar* bar, uint16_t x, const char* text);
// Draws a caption centred on the bar at 8 pixels a byte. One too long to centre starts
// at the left edge and is cut at the screen's right edge, never inside a Big5 character.
void draw_centred_bar_caption(const ProgressBar* bar, const char* text);
// Grows the bar to done / whole of its steps. The bar never passes its end: more done
// than whole, or a whole of 0 or less, shows a full bar.
void grow_progress_bar(ProgressBar* bar, uint32_t done, int32_t whole);
