// The two extraction bars: the overall bar (with the caption) and the entry bar
// (with the entry's name). Each is 240 pixels in 30 steps of 8; fill_bar in colour
// 15 inverts what it covers, so only the newly filled strip is drawn, and the text
// under a bar stays readable.
#include <cstring>

#include "archive/headers.h"
#include "archive/output.h"
#include "screen/draw.h"
#include "screen/text.h"

constexpr uint16_t BAR_X = 200, BAR_WIDTH = 240, BAR_HEIGHT = 16, BAR_STEPS = 30;
constexpr uint16_t TOTAL_BAR_Y = 280, ENTRY_BAR_Y = 320;
constexpr uint16_t TOTAL_CLEAN_Y = 680, ENTRY_CLEAN_Y = 720;  // clean copies off screen

static uint32_t entry_done_bytes;
static uint32_t total_done_bytes;
static uint16_t total_bar_px;
static uint16_t entry_bar_px;

// Both bar areas get their clean background back (the disk copy used them too).
void reset_progress_display() {
    copy_block(BAR_X, TOTAL_CLEAN_Y, BAR_X, TOTAL_BAR_Y, BAR_WIDTH, BAR_HEIGHT);
    copy_block(BAR_X, ENTRY_CLEAN_Y, BAR_X, ENTRY_BAR_Y, BAR_WIDTH, BAR_HEIGHT);
    entry_done_bytes = 0;
}

// Filled pixels for done of size bytes, in whole steps. A bar never passes its end:
// an archive whose entries yield more than announced, or an entry of size 0 that
// still reports bytes, shows a full bar.
static uint16_t bar_width(uint32_t done, int32_t size) {
    if (size <= 0) return BAR_WIDTH;
    uint64_t steps = uint64_t(done) * BAR_STEPS / uint32_t(size);
    return steps >= BAR_STEPS ? BAR_WIDTH : uint16_t(steps * 8);
}

static void grow_bar(uint16_t y, uint16_t* filled, uint16_t width) {
    if (width <= *filled) return;
    fill_bar(uint16_t(BAR_X + *filled), y, uint16_t(width - *filled), BAR_HEIGHT, 15);
    *filled = width;
}

constexpr size_t SCREEN_COLUMNS = 80;

// The name is centred on the entry bar at 8 pixels per byte. One too long to centre
// starts at the left edge and is cut at the screen's right edge (never inside a
// two-byte Big5 character), as the renderer does not clip.
static void draw_entry_name() {
    size_t len = std::strlen(stored_name);
    if (len <= SCREEN_COLUMNS) {
        draw_text(uint16_t(320 - 4 * len), ENTRY_BAR_Y, 15, stored_name);
        return;
    }
    char shown[SCREEN_COLUMNS + 1];
    size_t n = 0;
    while (n < SCREEN_COLUMNS) {
        size_t step = (uint8_t(stored_name[n]) >= 0x80) ? 2 : 1;
        if (n + step > SCREEN_COLUMNS) break;
        std::memcpy(shown + n, stored_name + n, step);
        n += step;
    }
    shown[n] = 0;
    draw_text(0, ENTRY_BAR_Y, 15, shown);
}

void report_progress(int32_t n) {
    if (n == 0) {
        entry_bar_px = 0;
        entry_done_bytes = 0;
        copy_block(BAR_X, ENTRY_CLEAN_Y, BAR_X, ENTRY_BAR_Y, BAR_WIDTH, BAR_HEIGHT);
        draw_entry_name();
        return;
    }
    entry_done_bytes += uint32_t(n);
    total_done_bytes += uint32_t(n);
    grow_bar(TOTAL_BAR_Y, &total_bar_px, bar_width(total_done_bytes, overall_total));
    uint16_t entry_width = bar_width(entry_done_bytes, entry_header.entry_size);
    if (entry_width != 0) grow_bar(ENTRY_BAR_Y, &entry_bar_px, entry_width);
}
