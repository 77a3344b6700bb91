// The request for the game's disks, shown before the installer starts when its start
// drive holds no disk (a start from the desktop's menu, in a folder without the disks).
// It is drawn in the installer's own display mode and left through text mode, so the
// installer's start then meets the screen as it would at power-on.
#include "driver/installer.h"
#include "driver/shared/driver_texts.h"
#include "platform/dos/screen_words.h"
#include "screen/display.h"
#include "screen/layout.h"
#include "screen/text.h"

#include <cstring>

namespace {

constexpr uint16_t CELL_W = 8;
constexpr uint16_t REQUEST_Y = 160, REQUEST_LINE_STEP = 24;

// A line centred on the screen, starting on a whole byte of the planes.
void draw_centred(uint16_t y, const char* text) {
    uint16_t width = uint16_t(std::strlen(text) * CELL_W);
    draw_text(uint16_t((SCREEN_W - width) / 2 / CELL_W * CELL_W), y, COLOUR_TEXT, text);
}

}  // namespace

void show_start_disk_request() {
    set_display_mode();
    draw_centred(REQUEST_Y, text_drop_request);
    draw_centred(REQUEST_Y + REQUEST_LINE_STEP, text_drop_request_english);
    tell_screen_text(text_drop_request, text_drop_request_english, SCREEN_PANEL);
}

void end_start_disk_request() { restore_text_mode(); }
