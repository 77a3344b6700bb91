// Outputs written whole or not at all: the bytes go to a new file beside the target,
// which takes the target's name only once everything was written.
#pragma once
#include <cstdio>
#include <string>

// Opens a new file beside path for writing; *temp receives its name. nullptr on failure.
FILE* open_beside(const std::string& path, std::string* temp);
// Closes the file and, when written is true and the close succeeds, renames it to path;
// otherwise removes it. true when path now holds the whole output.
bool finish_beside(FILE* file, const std::string& temp, const std::string& path, bool written);
