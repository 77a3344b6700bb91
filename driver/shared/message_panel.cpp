// The message panel: the one place where the installer tells the user something.
#include "driver/shared/driver_shared.h"
#include "input/keyboard.h"
#include "platform/dos/screen_words.h"
#include "screen/draw.h"
#include "screen/layout.h"
#include "screen/text.h"

#include <cstring>

constexpr int PANEL_LINES = 4;
constexpr uint16_t MESSAGE_TICKS = 160;  // about 8.8 seconds before the help text may return

// Splits the text into lines of 26 bytes and draws them over the panel's clean
// background. The split is by bytes: callers lay their texts out so that no Big5
// character straddles a line end. A text longer than four lines is cut after the
// fourth, which is all the panel can show.
void show_message(const char* text, const char* english) {
    tell_screen_text(text, english, SCREEN_PANEL);
    char lines[PANEL_LINES][31];
    int line_count = 0;
    size_t n = std::strlen(text);
    while (n > 0 && line_count < PANEL_LINES) {
        size_t take = n < PANEL_LINE_BYTES ? n : PANEL_LINE_BYTES;
        std::memcpy(lines[line_count], text, take);
        lines[line_count][take] = '\0';
        text += take;
        n -= take;
        ++line_count;
    }
    copy_block(PANEL_X, PANEL_SAVE_Y, PANEL_X, PANEL_Y, PANEL_W, PANEL_H);
    for (int i = 0; i < line_count; ++i)
        draw_text(PANEL_X, uint16_t(PANEL_Y + PANEL_LINE_STEP * i), COLOUR_TEXT, lines[i]);
    set_timer(TIMER_MESSAGE, MESSAGE_TICKS);
}
