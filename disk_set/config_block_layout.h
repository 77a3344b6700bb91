// The config block: the installer's five parameters (the archive's size, the size it
// expands to, the source drive, the install path and the form file's name) as
// NUL-terminated strings back to back in a fixed block of the program's data, found by
// the marker just before it. The installer reads it; the set-making kit finds it by the
// marker and writes other values into a copy of a delivered program. Needs only the
// standard library, so that the tools share it without linking the installer.
#pragma once
#include <cstdint>

constexpr int CONFIG_BLOCK_SIZE = 54;

// A lead byte, then fourteen letters and the literal's NUL: sixteen bytes in all. Readers
// keep the lead apart from the text, so that the whole marker is not in them too.
#define CONFIG_MARKER_LEAD '\x7F'
#define CONFIG_MARKER_TEXT "INSTALL-CONFIG"
#define CONFIG_MARKER "\x7F" CONFIG_MARKER_TEXT
constexpr int CONFIG_MARKER_SIZE = 16;

// A block beginning with these 5 bytes marks a program that must not run.
constexpr char CONFIG_FUSE[] = "FUSE:";
constexpr int CONFIG_FUSE_LENGTH = int(sizeof CONFIG_FUSE) - 1;

// The block's numbers (archive_size, unpacked_size) are read into a scratch buffer of 9
// digits, so 999999999 is the largest a set may have.
constexpr int CONFIG_NUMBER_DIGITS_MAX = 9;
constexpr uint64_t largest_of_digits(int digits) { return digits == 0 ? 0 : largest_of_digits(digits - 1) * 10 + 9; }
constexpr uint64_t CONFIG_NUMBER_LARGEST = largest_of_digits(CONFIG_NUMBER_DIGITS_MAX);

// The longest each string of the block may be; the two field texts are held to their fields' maximum lengths so
// that the editor never meets a text longer than it allows.
constexpr int CONFIG_SOURCE_DRIVE_MAX = 2, CONFIG_INSTALL_PATH_MAX = 25, CONFIG_FORM_NAME_MAX = 19;
