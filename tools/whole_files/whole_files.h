// Whole files for the host tools: read at once, and written beside their target under a
// temporary name that takes the target's name only once everything was written, so that
// a reader sees the old file or the whole new one, never a half-written one.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

bool read_whole_file(const std::string& path, std::vector<uint8_t>* data);

// The permission bits a new file gets (0666 less the process's umask).
unsigned new_file_mode();
// Opens a new file beside path for writing, with the permission bits mode; *temp
// receives its name. nullptr on failure (errno says why).
FILE* open_beside(const std::string& path, unsigned mode, std::string* temp);
// Closes the file and, when written is true and the close succeeds, renames it to path;
// otherwise removes it. true when path now holds the whole output (else errno says why).
bool finish_beside(FILE* file, const std::string& temp, const std::string& path, bool written);
