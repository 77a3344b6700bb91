// The message panel: the one place where the installer tells the user something.
#include "driver/shared/driver_shared.h"
#include "input/keyboard.h"
#include "platform/dos/screen_words.h"
#include "screen/draw.h"
#include "screen/layout.h"
#include "screen/text.h"

#include <cstring>

constexpr uint16_t MESSAGE_TICKS = 160;  // about 8.8 seconds before the help text may return

typedef char PanelLine[PANEL_LINE_BYTES + 1];

// The Big5 text in lines of 26 bytes. The split is by bytes: callers lay their texts
// out so that no Big5 character straddles a line end. A text longer than four lines is
// cut after the fourth, which is all the panel can show.
static int split_panel_bytes(const char* text, PanelLine* lines) {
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
    return line_count;
}

// The English texts have no fixed layout (a disk number or an entry's name changes
// their length), so each line takes the whole words that fit; the spaces at a break
// are dropped.
int english_panel_lines(const char* english, PanelLine* lines, int max_lines) {
    int line_count = 0;
    const char* p = english;
    for (;;) {
        while (*p == ' ') ++p;
        if (*p == '\0') break;
        size_t end = std::strcspn(p, "\n");
        size_t take = end;
        if (end > PANEL_LINE_BYTES) {
            take = PANEL_LINE_BYTES;
            while (take > 0 && p[take] != ' ') --take;
            if (take == 0) take = PANEL_LINE_BYTES;  // one word longer than a line
        }
        while (take > 0 && p[take - 1] == ' ') --take;
        if (line_count < max_lines) {
            std::memcpy(lines[line_count], p, take);
            lines[line_count][take] = '\0';
        }
        ++line_count;
        p += take;
        while (*p == ' ') ++p;
        if (*p == '\n') ++p;
    }
    return line_count;
}

// Draws the text's lines over the panel's clean background.
void show_message(const char* text, const char* english) {
    tell_screen_text(text, english, SCREEN_PANEL);
    PanelLine lines[PANEL_LINES];
    int line_count = screen_in_english() ? english_panel_lines(english, lines, PANEL_LINES)
                                         : split_panel_bytes(text, lines);
    if (line_count > PANEL_LINES) line_count = PANEL_LINES;
    copy_block(PANEL_X, PANEL_SAVE_Y, PANEL_X, PANEL_Y, PANEL_W, PANEL_H);
    for (int i = 0; i < line_count; ++i)
        draw_text(PANEL_X, uint16_t(PANEL_Y + PANEL_LINE_STEP * i), COLOUR_TEXT, lines[i]);
    set_timer(TIMER_MESSAGE, MESSAGE_TICKS);
}
