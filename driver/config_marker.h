// The marker that lies just before the config block in the program's data. It appears
// nowhere else in either program, so the set-making kit finds the block by it in any
// build, stamped or not, and writes other values into a copy of a delivered program.
#pragma once

// A lead byte, then fourteen letters and the literal's NUL: sixteen bytes in all. Readers
// keep the lead apart from the text, so that the whole marker is not in them too.
#define CONFIG_MARKER_LEAD '\x7F'
#define CONFIG_MARKER_TEXT "INSTALL-CONFIG"
#define CONFIG_MARKER "\x7F" CONFIG_MARKER_TEXT
constexpr int CONFIG_MARKER_SIZE = 16;
