// The PC keyboard as the BIOS reports it: host keys (SDL key codes) with their
// modifiers, and the names of the key script, turned into 16-bit key codes.
#pragma once
#include <cstdint>

enum KeyModifier {
    KEY_SHIFT = 1,
    KEY_CTRL = 2,
    KEY_ALT = 4,
    KEY_CAPS_LOCK = 8,
    KEY_NUM_LOCK = 16
};

// Key code (scan code high, character low) of a host key with KeyModifier bits;
// 0 when the PC keyboard gives nothing for that combination.
uint16_t pc_key_code(int32_t host_key, int modifiers);
// Host key of a key name: "F1".."F12", "Up", "Down", "Left", "Right", "Home", "End",
// "PgUp", "PgDn", "Ins", "Del", "Bksp", "Enter", "Esc", "Tab", "Space", "KP0".."KP9",
// or one character of the US keyboard's unshifted keys ("a", "1", "-", ...).
// Names are accepted in any case. 0 for an unknown name.
int32_t host_key_named(const char* name);
// Key code that types an ASCII character on a US keyboard (with Shift where it needs it);
// 0 when no key types it.
uint16_t pc_key_for_char(char c);
