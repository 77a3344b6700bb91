// DOS file names: the 8.3 form DOS gives a name, the names it refuses, and the
// wildcard match of find first. Names are byte strings; a Big5 lead byte (0x81-0xFE)
// and the byte after it form one character that is never upper-cased or split.
#pragma once
#include <cstddef>
#include <string>

// ASCII letters upper-cased, every other byte as it is: DOS's case rule for names.
inline char dos_upper_case(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// True when the byte at text[i] and the one after it form a Big5 character.
bool dos_is_lead_byte(const char* text, size_t i, size_t length);

// The name DOS gives the text: ASCII letters upper-cased, the base cut to 8 bytes and
// the extension to 3. Returns 0, or -1 for a name DOS refuses (empty base, a character
// DOS does not allow, a second dot, a device name). Wildcards * and ? pass only when
// allow_wildcards is set.
int dos_normalize_name(const char* text, size_t length, bool allow_wildcards, std::string* out);

// True when the name's base (the part before its first dot, in any letter case) is a
// device name DOS resolves before any file (CON, NUL, LPT1, ...): such a file cannot be
// made or opened, whatever its extension.
bool dos_is_device_name(const std::string& name);

// The DOS name of a host entry when DOS could show it under that name (a valid 8.3 name
// that needs no cut), upper-cased; -1 for host names DOS has no form for.
int dos_name_of_host_entry(const char* host_name, std::string* out);

// Find-first match of a normalized name against a normalized pattern, both 8.3.
bool dos_name_matches(const std::string& pattern, const std::string& name);
