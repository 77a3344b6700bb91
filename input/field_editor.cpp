// The single-line field editor: edits a text in place on the screen with a blinking
// cursor and returns the first key it does not handle itself. It draws only through
// saved copies: the band copy of the field as it looks without the cursor (rows 400-415)
// and the field's clean row 400 rows below it, taken at start-up.
#include "input/field_editor.h"
#include "input/keyboard.h"
#include "screen/draw.h"
#include "screen/layout.h"
#include "screen/text.h"

#include <cstring>

uint8_t insert_mode = 0;  // 0 overwrite, 1 insert; shared by both fields
static void (*help_redraw)() = nullptr;

constexpr uint16_t CELL_W = 8, CELL_H = 15;
constexpr uint16_t BLINK_TICKS = 9;
static const char cursor_overwrite[] = "_";
static const char cursor_insert[] = "\x16";  // a three-row bar low in the cell

struct Editing {
    uint16_t x, y;
    uint16_t max_len;
    char* text;
    uint8_t edit_colour;
    uint16_t index;   // the cursor, 0 to length
    uint16_t length;  // the text's length
};

static uint16_t cursor_column(const Editing& e) {
    return uint16_t(e.x + CELL_W * e.index);
}

// Restores the cursor's cell from the band copy, which holds the field without it.
static void erase_cursor(const Editing& e) {
    uint16_t col = cursor_column(e);
    copy_block(col, EDITOR_SCRATCH_Y, col, e.y, CELL_W, CELL_H);
}

static void draw_cursor(const Editing& e) {
    draw_text(cursor_column(e), e.y, COLOUR_CURSOR, insert_mode ? cursor_insert : cursor_overwrite);
}

static void save_band(const Editing& e) {
    copy_block(0, e.y, 0, EDITOR_SCRATCH_Y, SCREEN_W, FIELD_STRIP_H);
}

// Clears `width` pixels from the cursor on from the field's clean row, draws the text
// from the cursor to its end, and takes the band copy again.
static void redraw_tail(const Editing& e, uint16_t width) {
    uint16_t col = cursor_column(e);
    if (width > 0) copy_block(col, uint16_t(e.y + SAVE_ROW_OFFSET), col, e.y, width, CELL_H);
    draw_text(col, e.y, e.edit_colour, e.text + e.index);
    save_band(e);
}

static void move_cursor(Editing* e, uint16_t index) {
    erase_cursor(*e);
    e->index = index;
    draw_cursor(*e);
}

static void delete_at_cursor(Editing* e) {
    uint16_t old_length = e->length;
    std::memmove(e->text + e->index, e->text + e->index + 1, size_t(old_length - e->index));
    redraw_tail(*e, uint16_t(CELL_W * (old_length - e->index)));
    e->length = uint16_t(old_length - 1);
    draw_cursor(*e);
}

static void delete_before_cursor(Editing* e) {
    uint16_t old_length = e->length;
    erase_cursor(*e);
    e->index = uint16_t(e->index - 1);
    std::memmove(e->text + e->index, e->text + e->index + 1, size_t(old_length - e->index));
    redraw_tail(*e, uint16_t(CELL_W * (old_length - e->index)));
    e->length = uint16_t(old_length - 1);
    draw_cursor(*e);
}

// Overwrite replaces the character under the cursor, or appends at the end; insert puts
// the character before it. A key that cannot be taken changes nothing on the screen.
static void type_character(Editing* e, char c) {
    if (e->index >= e->max_len) return;
    if (insert_mode && e->length >= e->max_len) return;
    erase_cursor(*e);
    uint16_t width = CELL_W;
    if (insert_mode) {
        std::memmove(e->text + e->index + 1, e->text + e->index, size_t(e->length - e->index));
        width = uint16_t(CELL_W * (e->length - e->index));
    }
    int grows = insert_mode || e->index == e->length;
    if (grows) e->text[e->length + 1] = '\0';
    e->text[e->index] = c;
    redraw_tail(*e, width);
    e->index = uint16_t(e->index + 1);
    if (grows) e->length = uint16_t(e->length + 1);
    draw_cursor(*e);
}

// Handles one key; gives the key that ends the editing, or 0 when editing goes on.
static uint16_t handle_key(Editing* e, uint16_t key) {
    switch (key) {
    case KEY_HOME:
        if (e->index != 0) move_cursor(e, 0);
        return 0;
    case KEY_END:
        if (e->index != e->length) move_cursor(e, e->length);
        return 0;
    case KEY_LEFT:
        if (e->index != 0) move_cursor(e, uint16_t(e->index - 1));
        return 0;
    case KEY_RIGHT:
        if (e->index != e->length) move_cursor(e, uint16_t(e->index + 1));
        return 0;
    case KEY_INSERT:
        insert_mode ^= 1;
        erase_cursor(*e);
        draw_cursor(*e);
        return 0;
    case KEY_DELETE:
        if (e->index < e->length) delete_at_cursor(e);
        return 0;
    default:
        break;
    }
    uint8_t c = uint8_t(key & 0xFF);
    if (c == CHAR_BACKSPACE) {
        if (e->index != 0) delete_before_cursor(e);
        return 0;
    }
    if (c == CHAR_ENTER || c == CHAR_ESC) return c;
    if (c == 0) return key;
    if (c >= 0x20 && c <= 0x7E) type_character(e, char(c));
    return 0;  // other control characters and bytes from 0x7F on are not typed
}

// The background work of a pass without a key: the cursor blinks 9 ticks up and 9 down,
// and a message whose time is over gives the panel back to the help text.
static void idle(const Editing& e, uint8_t* blink_phase, uint16_t* pending) {
    if (timer_expired(TIMER_BLINK)) {
        *blink_phase ^= 1;
        if (*blink_phase) draw_cursor(e);
        else erase_cursor(e);
        set_timer(TIMER_BLINK, BLINK_TICKS);
    }
    if (*pending && timer_expired(TIMER_MESSAGE)) {
        if (help_redraw) help_redraw();
        *pending = 0;
    }
}

void set_help_redraw(void (*redraw)()) { help_redraw = redraw; }

uint16_t edit_field(uint16_t x, uint16_t y, uint16_t max_len, char* text,
                    uint8_t normal_colour, uint8_t edit_colour, uint16_t* pending) {
    Editing e{x, y, max_len, text, edit_colour, 0, uint16_t(std::strlen(text))};
    e.index = e.length;
    uint8_t blink_phase = 0;

    draw_text(x, y, edit_colour, text);
    save_band(e);
    draw_cursor(e);
    set_timer(TIMER_BLINK, BLINK_TICKS);

    for (;;) {
        uint16_t key = poll_key();
        if (key == 0) {
            idle(e, &blink_phase, pending);
            continue;
        }
        uint16_t result = handle_key(&e, key);
        if (result != 0) {
            erase_cursor(e);
            draw_text(x, y, normal_colour, text);
            return result;
        }
    }
}
