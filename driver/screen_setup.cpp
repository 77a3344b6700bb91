// The installer's screen: the artwork faded in from black, the help panel, the labels
// and the field texts, with clean copies of the panel and the field rows kept off screen.
#include "driver/shared/driver_texts.h"
#include "driver/installer.h"
#include "input/keyboard.h"
#include "platform/dos/dos.h"
#include "platform/dos/screen_words.h"
#include "screen/display.h"
#include "screen/draw.h"
#include "screen/form.h"
#include "screen/layout.h"
#include "screen/palette.h"
#include "screen/text.h"

#include <cstring>

constexpr uint8_t FADE_IN_STEPS = 10;
constexpr size_t PALETTE_BYTES = sizeof(PaletteRGB);

// Draws image 0 of the open form under an all-black palette and puts its palette in
// *palette; 1 when it did. When the image cannot be loaded nothing is drawn and no
// memory is touched: 0.
static int draw_artwork(FormDirectory* directory, PaletteRGB* palette) {
    uint8_t* block = nullptr;
    if (!load_form_image(directory, 0, &block) || block == nullptr) return 0;
    set_palette(0, 16, palette);
    std::memcpy(palette->level, block, PALETTE_BYTES);
    put_bitmap(ARTWORK_X, ARTWORK_Y, block + PALETTE_BYTES);
    dos_release_memory(block);
    return 1;
}

void setup_screen() {
    PaletteRGB palette;
    std::memset(&palette, 0, sizeof palette);
    set_display_mode();
    set_fade_pause(wait_fade_step);

    static FormDirectory directory;  // the form file stays open until the program ends
    if (open_form(&directory, form_file_name)) {
        int have_image = draw_artwork(&directory, &palette);
        copy_block(PANEL_X, PANEL_Y, PANEL_X, PANEL_SAVE_Y, PANEL_SAVE_W, PANEL_SAVE_H);
        draw_help_panel();
        for (const FieldDef& field : field_table) {
            copy_block(field.x, field.y, field.x, uint16_t(field.y + SAVE_ROW_OFFSET),
                       FIELD_STRIP_W, FIELD_STRIP_H);
            draw_text(field.x, field.y, COLOUR_TEXT, field.text);
        }
        // Without an image there is no palette to fade to: the mode's own colours stay,
        // so the help and the fields are seen rather than faded to black.
        if (have_image) fade_palette(nullptr, &palette, FADE_IN_STEPS);
    }
    dos_set_critical_error_handler(critical_error_prompt);
}

// Restores the panel's clean background, then the three help lines and the two labels,
// which sit 16 rows above their fields; on the English screen their English. The help
// lines' English is the title's message while the form waits.
void draw_help_panel() {
    copy_block(PANEL_X, PANEL_SAVE_Y, PANEL_X, PANEL_Y, PANEL_W, PANEL_H);
    draw_text(PANEL_X, PANEL_Y, COLOUR_TEXT, shown_text(help_text_move, help_text_move_english));
    draw_text(PANEL_X, PANEL_Y + PANEL_LINE_STEP, COLOUR_TEXT,
              shown_text(help_text_install, help_text_install_english));
    draw_text(PANEL_X, PANEL_Y + 2 * PANEL_LINE_STEP, COLOUR_TEXT,
              shown_text(help_text_quit, help_text_quit_english));
    draw_text(field_table[0].x, uint16_t(field_table[0].y - FIELD_LABEL_RISE), COLOUR_LABEL,
              shown_text(label_text_source, label_text_source_english));
    draw_text(field_table[1].x, uint16_t(field_table[1].y - FIELD_LABEL_RISE), COLOUR_LABEL,
              shown_text(label_text_path, label_text_path_english));
    tell_screen_text("", "", SCREEN_PANEL);
    tell_screen_text(help_text_move, help_text_move_english, SCREEN_HELP);
    tell_screen_text(help_text_install, help_text_install_english, SCREEN_HELP);
    tell_screen_text(help_text_quit, help_text_quit_english, SCREEN_HELP);
    tell_screen_text(label_text_source, label_text_source_english, SCREEN_FORM);
    tell_screen_text(label_text_path, label_text_path_english, SCREEN_FORM);
}
