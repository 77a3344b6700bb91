// The entry routine and the main loop over the two fields.
#include "driver/installer.h"
#include "input/field_editor.h"
#include "input/keyboard.h"
#include "install/install.h"
#include "platform/dos/dos.h"
#include "screen/display.h"

#include <cstring>

// A block beginning "FUSE:" marks a program that must not run: it ends before anything
// is drawn or the display mode changes.
int config_block_is_fused() {
    return std::memcmp(config_block, CONFIG_FUSE, CONFIG_FUSE_LENGTH) == 0;
}

// Runs the installation; on a refusal, focuses the field the refusal is about.
static uint16_t start_install(uint16_t focus) {
    InstallResult result = run_install();
    if (result == INSTALL_DONE) finish_install(1, nullptr);
    if (result == INSTALL_EDIT_SOURCE || result == INSTALL_EDIT_PATH) return uint16_t(result - 1);
    return focus;
}

void installer_main() {
    if (config_block_is_fused()) dos_exit(0);
    parse_config();
    setup_screen();
    set_help_redraw(draw_help_panel);

    uint16_t focus = 0;
    for (;;) {
        const FieldDef& field = field_table[focus];
        uint16_t key = edit_field(field.x, field.y, field.max_len, field.text,
                                  field.normal_colour, field.edit_colour, &message_pending);
        if (key == KEY_F1) {
            focus = start_install(focus);
        } else if (key == KEY_F3) {
            restore_text_mode();
            dos_exit(0);
        } else if (key == KEY_UP || key == KEY_DOWN || (key & 0xFF) == CHAR_ENTER) {
            focus = uint16_t(1 - focus);
        }
        // Every other key that ends editing (Esc, PgUp, F2, ...) edits the same field again.
    }
}
