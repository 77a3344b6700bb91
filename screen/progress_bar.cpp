/*
 * Shows progress by inverting pixels over a bar's background, with filled_px recording how far the
 * inversion has reached. A bar is cleared before its caption is drawn, because clearing copies the
 * background over the whole bar; growing it then inverts the caption's pixels along with the rest.
 */
#include "screen/progress_bar.h"

#include <cstring>

#include "screen/draw.h"
#include "screen/layout.h"
#include "screen/text.h"

namespace {

constexpr size_t SCREEN_COLUMNS = SCREEN_W / 8;

// Filled pixels for done of whole, in whole steps.
uint16_t bar_width(uint32_t done, int32_t whole) {
    if (whole <= 0) return BAR_W;
    // The product is 64 bits wide because done * 30 can pass 32 bits; 50 of 100 gives 15 steps,
    // 120 pixels.
    uint64_t steps = uint64_t(done) * BAR_STEPS / uint32_t(whole);
    return steps >= BAR_STEPS ? BAR_W : uint16_t(steps * BAR_STEP_PX);
}

}  // namespace

void clear_progress_bar(ProgressBar* bar) {
    copy_block(BAR_X, uint16_t(bar->y + SAVE_ROW_OFFSET), BAR_X, bar->y, BAR_W, BAR_H);
    bar->filled_px = 0;
}

void draw_bar_caption(const ProgressBar* bar, uint16_t x, const char* text) {
    draw_text(x, bar->y, COLOUR_TEXT, text);
}

void draw_centred_bar_caption(const ProgressBar* bar, const char* text) {
    size_t len = std::strlen(text);
    if (len <= SCREEN_COLUMNS) {
        draw_bar_caption(bar, uint16_t(BAR_CENTRE_X - 4 * len), text);
        return;
    }
    char shown[SCREEN_COLUMNS + 1];
    size_t n = 0;
    while (n < SCREEN_COLUMNS) {
        size_t step = (uint8_t(text[n]) >= 0x80) ? 2 : 1;
        // A two-byte character starting at n = 79 would need 81 columns, so the text stops at 79
        // bytes.
        if (n + step > SCREEN_COLUMNS) break;
        std::memcpy(shown + n, text + n, step);
        n += step;
    }
    shown[n] = 0;
    draw_bar_caption(bar, 0, shown);
}

void grow_progress_bar(ProgressBar* bar, uint32_t done, int32_t whole) {
    uint16_t width = bar_width(done, whole);
    // Less progress than before leaves the bar as it is; only clearing shortens it.
    if (width <= bar->filled_px) return;
    fill_bar(uint16_t(BAR_X + bar->filled_px), bar->y, uint16_t(width - bar->filled_px), BAR_H,
             bar->colour);
    bar->filled_px = width;
}
