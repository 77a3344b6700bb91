// The PC key codes of the window's keys: every code the installer and its users rely on.
#include "platform/host/key_table.h"

#include <gtest/gtest.h>

namespace {

// Checks how a host key and its modifier bits become a 16-bit PC code, with the scan code in the
// high byte and the character in the low one. Each row's name goes through host_key_named, and the
// key found goes to pc_key_code with the row's modifiers. Zero means an unknown name in the first
// step and no code in the second. The last test skips both steps and asks pc_key_for_char for a
// character's code.
struct KeyCase {
    const char* name;
    int modifiers;
    uint16_t code;
};

// Caps Lock and Shift cancel out on a letter (a stays 0x1E61), and Caps Lock leaves digits alone.
// Shift likewise undoes Num Lock: KP7 goes from 0x4737 back to 0x4700.
const KeyCase key_cases[] = {
    {"F1", 0, 0x3B00}, {"F2", 0, 0x3C00}, {"F3", 0, 0x3D00}, {"F10", 0, 0x4400},
    {"F11", 0, 0x8500}, {"F12", 0, 0x8600}, {"F1", KEY_SHIFT, 0x5400},
    {"Up", 0, 0x4800}, {"Down", 0, 0x5000}, {"Left", 0, 0x4B00}, {"Right", 0, 0x4D00},
    {"Home", 0, 0x4700}, {"End", 0, 0x4F00}, {"PgUp", 0, 0x4900}, {"PgDn", 0, 0x5100},
    {"Ins", 0, 0x5200}, {"Del", 0, 0x5300}, {"Up", KEY_SHIFT, 0x4800},
    {"Enter", 0, 0x1C0D}, {"Esc", 0, 0x011B}, {"Bksp", 0, 0x0E08}, {"Tab", 0, 0x0F09},
    {"Tab", KEY_SHIFT, 0x0F00}, {"Space", 0, 0x3920},
    {"a", 0, 0x1E61}, {"a", KEY_SHIFT, 0x1E41}, {"a", KEY_CTRL, 0x1E01}, {"a", KEY_ALT, 0x1E00},
    {"a", KEY_CAPS_LOCK, 0x1E41}, {"a", KEY_CAPS_LOCK | KEY_SHIFT, 0x1E61},
    {"y", 0, 0x1579}, {"y", KEY_SHIFT, 0x1559}, {"r", 0, 0x1372}, {"z", KEY_CTRL, 0x2C1A},
    {"1", 0, 0x0231}, {"1", KEY_SHIFT, 0x0221}, {"0", 0, 0x0B30}, {"2", KEY_SHIFT, 0x0340},
    {"1", KEY_CAPS_LOCK, 0x0231},
    {";", KEY_SHIFT, 0x273A}, {"\\", 0, 0x2B5C}, {"-", 0, 0x0C2D}, {"-", KEY_SHIFT, 0x0C5F},
    {".", 0, 0x342E}, {"/", 0, 0x352F}, {"'", KEY_SHIFT, 0x2822}, {"`", KEY_SHIFT, 0x297E},
    // The keypad: digits with Num Lock, the cursor block without it.
    {"KP7", KEY_NUM_LOCK, 0x4737}, {"KP7", 0, 0x4700}, {"KP8", 0, 0x4800},
    {"KP0", KEY_NUM_LOCK, 0x5230}, {"KP.", 0, 0x5300}, {"KP7", KEY_NUM_LOCK | KEY_SHIFT, 0x4700},
    // Combinations the PC keyboard gives nothing for.
    {"1", KEY_CTRL, 0x0000}, {";", KEY_CTRL, 0x0000},
};

TEST(KeyTable, HostKeysGiveThePcCodes) {
    for (const KeyCase& c : key_cases) {
        int32_t key = host_key_named(c.name);
        // Without this stop, a misspelt name in a row that expects 0x0000 could pass as a key
        // without a code.
        ASSERT_NE(key, 0) << c.name;
        EXPECT_EQ(pc_key_code(key, c.modifiers), c.code) << c.name << " with modifiers " << c.modifiers;
    }
}

TEST(KeyTable, NamesAreTakenInAnyCaseAndUnknownNamesAreNoKey) {
    EXPECT_EQ(host_key_named("A"), host_key_named("a"));
    EXPECT_EQ(host_key_named("enter"), host_key_named("Enter"));
    EXPECT_EQ(host_key_named("PGDN"), host_key_named("PgDn"));
    EXPECT_EQ(host_key_named("Foo"), 0);
    EXPECT_EQ(host_key_named("F13"), 0);
    EXPECT_EQ(host_key_named(""), 0);
    EXPECT_EQ(pc_key_code(0, 0), 0);
}

TEST(KeyTable, CharactersAreTypedWithTheirUsKeys) {
    // Shift is implied by the character: '!' has the scan code of '1', 0x02, but its own low byte,
    // 0x21.
    const struct { char c; uint16_t code; } cases[] = {
        {'a', 0x1E61}, {'A', 0x1E41}, {'y', 0x1579}, {'Y', 0x1559}, {'1', 0x0231}, {'!', 0x0221},
        {':', 0x273A}, {'\\', 0x2B5C}, {'_', 0x0C5F}, {'*', 0x092A}, {'+', 0x0D2B}, {' ', 0x3920},
        {'.', 0x342E}, {'~', 0x297E}, {'"', 0x2822}, {'\r', 0x1C0D}, {'\x1b', 0x011B},
    };
    for (const auto& c : cases) EXPECT_EQ(pc_key_for_char(c.c), c.code) << c.c;
    // Where char is signed, this argument is -128, so a negative value is covered too.
    EXPECT_EQ(pc_key_for_char('\x80'), 0);
    EXPECT_EQ(pc_key_for_char(0), 0);
}

}  // namespace
