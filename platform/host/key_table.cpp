// The US PC keyboard as the BIOS keyboard service reports it: for each key, the 16-bit
// code it gives alone, with Shift, with Ctrl and with Alt (scan code high byte,
// character low byte; 0 where the BIOS stores nothing for that combination).
#include "platform/host/key_table.h"

#include <SDL_keycode.h>

#include <cctype>
#include <cstring>

namespace {

struct KeyRow {
    const char* name;
    int32_t host_key;
    uint16_t normal, shift, ctrl, alt;
};

const KeyRow key_rows[] = {
    // Letters: scan code, then a-z, A-Z, Ctrl+letter 1-26, Alt+letter without a character.
    {"a", SDLK_a, 0x1E61, 0x1E41, 0x1E01, 0x1E00},
    {"b", SDLK_b, 0x3062, 0x3042, 0x3002, 0x3000},
    {"c", SDLK_c, 0x2E63, 0x2E43, 0x2E03, 0x2E00},
    {"d", SDLK_d, 0x2064, 0x2044, 0x2004, 0x2000},
    {"e", SDLK_e, 0x1265, 0x1245, 0x1205, 0x1200},
    {"f", SDLK_f, 0x2166, 0x2146, 0x2106, 0x2100},
    {"g", SDLK_g, 0x2267, 0x2247, 0x2207, 0x2200},
    {"h", SDLK_h, 0x2368, 0x2348, 0x2308, 0x2300},
    {"i", SDLK_i, 0x1769, 0x1749, 0x1709, 0x1700},
    {"j", SDLK_j, 0x246A, 0x244A, 0x240A, 0x2400},
    {"k", SDLK_k, 0x256B, 0x254B, 0x250B, 0x2500},
    {"l", SDLK_l, 0x266C, 0x264C, 0x260C, 0x2600},
    {"m", SDLK_m, 0x326D, 0x324D, 0x320D, 0x3200},
    {"n", SDLK_n, 0x316E, 0x314E, 0x310E, 0x3100},
    {"o", SDLK_o, 0x186F, 0x184F, 0x180F, 0x1800},
    {"p", SDLK_p, 0x1970, 0x1950, 0x1910, 0x1900},
    {"q", SDLK_q, 0x1071, 0x1051, 0x1011, 0x1000},
    {"r", SDLK_r, 0x1372, 0x1352, 0x1312, 0x1300},
    {"s", SDLK_s, 0x1F73, 0x1F53, 0x1F13, 0x1F00},
    {"t", SDLK_t, 0x1474, 0x1454, 0x1414, 0x1400},
    {"u", SDLK_u, 0x1675, 0x1655, 0x1615, 0x1600},
    {"v", SDLK_v, 0x2F76, 0x2F56, 0x2F16, 0x2F00},
    {"w", SDLK_w, 0x1177, 0x1157, 0x1117, 0x1100},
    {"x", SDLK_x, 0x2D78, 0x2D58, 0x2D18, 0x2D00},
    {"y", SDLK_y, 0x1579, 0x1559, 0x1519, 0x1500},
    {"z", SDLK_z, 0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},
    // The digit row: Ctrl+2 gives NUL and Ctrl+6 gives RS; Alt+digit has scan codes of its own.
    {"1", SDLK_1, 0x0231, 0x0221, 0x0000, 0x7800},
    {"2", SDLK_2, 0x0332, 0x0340, 0x0300, 0x7900},
    {"3", SDLK_3, 0x0433, 0x0423, 0x0000, 0x7A00},
    {"4", SDLK_4, 0x0534, 0x0524, 0x0000, 0x7B00},
    {"5", SDLK_5, 0x0635, 0x0625, 0x0000, 0x7C00},
    {"6", SDLK_6, 0x0736, 0x075E, 0x071E, 0x7D00},
    {"7", SDLK_7, 0x0837, 0x0826, 0x0000, 0x7E00},
    {"8", SDLK_8, 0x0938, 0x092A, 0x0000, 0x7F00},
    {"9", SDLK_9, 0x0A39, 0x0A28, 0x0000, 0x8000},
    {"0", SDLK_0, 0x0B30, 0x0B29, 0x0000, 0x8100},
    {"-", SDLK_MINUS, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    {"=", SDLK_EQUALS, 0x0D3D, 0x0D2B, 0x0000, 0x8300},
    {"[", SDLK_LEFTBRACKET, 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},
    {"]", SDLK_RIGHTBRACKET, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},
    {";", SDLK_SEMICOLON, 0x273B, 0x273A, 0x0000, 0x2700},
    {"'", SDLK_QUOTE, 0x2827, 0x2822, 0x0000, 0x2800},
    {"`", SDLK_BACKQUOTE, 0x2960, 0x297E, 0x0000, 0x2900},
    {"\\", SDLK_BACKSLASH, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},
    {",", SDLK_COMMA, 0x332C, 0x333C, 0x0000, 0x3300},
    {".", SDLK_PERIOD, 0x342E, 0x343E, 0x0000, 0x3400},
    {"/", SDLK_SLASH, 0x352F, 0x353F, 0x0000, 0x3500},
    // Keys with a control character.
    {"Esc", SDLK_ESCAPE, 0x011B, 0x011B, 0x011B, 0x0100},
    {"Bksp", SDLK_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {"Tab", SDLK_TAB, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {"Enter", SDLK_RETURN, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {"Space", SDLK_SPACE, 0x3920, 0x3920, 0x3920, 0x3920},
    // Function keys.
    {"F1", SDLK_F1, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {"F2", SDLK_F2, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {"F3", SDLK_F3, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {"F4", SDLK_F4, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {"F5", SDLK_F5, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {"F6", SDLK_F6, 0x4000, 0x5900, 0x6300, 0x6D00},
    {"F7", SDLK_F7, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {"F8", SDLK_F8, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {"F9", SDLK_F9, 0x4300, 0x5C00, 0x6600, 0x7000},
    {"F10", SDLK_F10, 0x4400, 0x5D00, 0x6700, 0x7100},
    {"F11", SDLK_F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {"F12", SDLK_F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    // The cursor block; Shift does not change these codes.
    {"Home", SDLK_HOME, 0x4700, 0x4700, 0x7700, 0x9700},
    {"Up", SDLK_UP, 0x4800, 0x4800, 0x8D00, 0x9800},
    {"PgUp", SDLK_PAGEUP, 0x4900, 0x4900, 0x8400, 0x9900},
    {"Left", SDLK_LEFT, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {"Right", SDLK_RIGHT, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {"End", SDLK_END, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {"Down", SDLK_DOWN, 0x5000, 0x5000, 0x9100, 0xA000},
    {"PgDn", SDLK_PAGEDOWN, 0x5100, 0x5100, 0x7600, 0xA100},
    {"Ins", SDLK_INSERT, 0x5200, 0x5200, 0x9200, 0xA200},
    {"Del", SDLK_DELETE, 0x5300, 0x5300, 0x9300, 0xA300},
    // The keypad with Num Lock on; with it off the digit keys act as the cursor block.
    {"KP7", SDLK_KP_7, 0x4737, 0x4700, 0x7700, 0x0000},
    {"KP8", SDLK_KP_8, 0x4838, 0x4800, 0x8D00, 0x0000},
    {"KP9", SDLK_KP_9, 0x4939, 0x4900, 0x8400, 0x0000},
    {"KP4", SDLK_KP_4, 0x4B34, 0x4B00, 0x7300, 0x0000},
    {"KP5", SDLK_KP_5, 0x4C35, 0x4C00, 0x8F00, 0x0000},
    {"KP6", SDLK_KP_6, 0x4D36, 0x4D00, 0x7400, 0x0000},
    {"KP1", SDLK_KP_1, 0x4F31, 0x4F00, 0x7500, 0x0000},
    {"KP2", SDLK_KP_2, 0x5032, 0x5000, 0x9100, 0x0000},
    {"KP3", SDLK_KP_3, 0x5133, 0x5100, 0x7600, 0x0000},
    {"KP0", SDLK_KP_0, 0x5230, 0x5200, 0x9200, 0x0000},
    {"KP.", SDLK_KP_PERIOD, 0x532E, 0x5300, 0x9300, 0x0000},
    {"KP*", SDLK_KP_MULTIPLY, 0x372A, 0x372A, 0x9600, 0x3700},
    {"KP-", SDLK_KP_MINUS, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    {"KP+", SDLK_KP_PLUS, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    {"KP/", SDLK_KP_DIVIDE, 0x352F, 0x352F, 0x9500, 0xA400},
    {"KPEnter", SDLK_KP_ENTER, 0x1C0D, 0x1C0D, 0x1C0A, 0xA600},
};

const KeyRow* row_of(int32_t host_key) {
    for (const KeyRow& row : key_rows)
        if (row.host_key == host_key) return &row;
    return nullptr;
}

int is_keypad_digit(const KeyRow& row) {
    return row.name[0] == 'K' && (std::isdigit(static_cast<unsigned char>(row.name[2])) || row.name[2] == '.');
}

// Names are compared without regard to case ("Enter", "enter", "ENTER").
int same_name(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return 0;
    return *a == *b;
}

int is_letter(const KeyRow& row) { return row.name[1] == 0 && std::islower(static_cast<unsigned char>(row.name[0])); }

}  // namespace

uint16_t pc_key_code(int32_t host_key, int modifiers) {
    const KeyRow* row = row_of(host_key);
    if (!row) return 0;
    if (modifiers & KEY_ALT) return row->alt;
    if (modifiers & KEY_CTRL) return row->ctrl;
    int shifted = (modifiers & KEY_SHIFT) != 0;
    // Caps Lock shifts only the letters; Num Lock turns the keypad's digit keys into
    // digits, and Shift reverses it, as on the PC.
    if (is_letter(*row) && (modifiers & KEY_CAPS_LOCK)) shifted = !shifted;
    if (is_keypad_digit(*row)) shifted = ((modifiers & KEY_NUM_LOCK) != 0) == shifted;
    return shifted ? row->shift : row->normal;
}

int32_t host_key_named(const char* name) {
    for (const KeyRow& row : key_rows)
        if (same_name(row.name, name)) return row.host_key;
    return 0;
}

uint16_t pc_key_for_char(char c) {
    if (c == 0) return 0;
    // The main keyboard comes first in the table, so its keys win over the keypad's.
    for (const KeyRow& row : key_rows) {
        if (row.name[0] == 'K' && row.name[1] == 'P') continue;
        if ((row.normal & 0xFF) == static_cast<uint8_t>(c)) return row.normal;
        if ((row.shift & 0xFF) == static_cast<uint8_t>(c)) return row.shift;
    }
    return 0;
}
