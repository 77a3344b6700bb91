// Numbers on a command line: one reading for every program's options.
#pragma once
#include <cstdint>

// Flags of parse_number.
constexpr unsigned NUMBER_DECIMAL = 0;
constexpr unsigned NUMBER_HEX = 1;  // "0x" or "0X" and hexadecimal digits are taken too

// A whole number written out in full: decimal digits (with NUMBER_HEX also 0x and
// hexadecimal digits), no sign, no blanks, nothing after them, from low to high.
// Returns 0 and sets *value, or -1, leaving *value as it was, for anything else: an
// empty text, other characters, a value past 64 bits or outside the range.
int parse_number(const char* text, uint64_t low, uint64_t high, unsigned flags, uint64_t* value);
