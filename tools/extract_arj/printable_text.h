// Names and paths as the tools print them: a name from an archive may hold any byte,
// and a control character in it must not move the terminal's cursor, clear its
// screen or forge a line of the report.
#pragma once
#include <string>

// text with each control character (below 0x20, and 0x7F) written as an escape: \n,
// \r, \t, or \xHH for the others; a backslash is doubled, so that a name holding the
// two characters \n is told apart from one holding a newline. Other bytes, UTF-8 and
// Big5 included, are kept.
std::string printable_text(const char* text);
inline std::string printable_text(const std::string& text) { return printable_text(text.c_str()); }
