// Files by handle, the parts the drives need.
#pragma once

#include <cstdint>

#include "platform/media/dos_medium.h"

// Opens an ordinary file of a medium outside every drive for reading, as a DOS handle
// (the tools' disk sets); 0 when it cannot be opened, with the medium's error in *error.
uint16_t dos_open_medium_file(const Medium& medium, const DosNames& names, int* error);
// Closes every open handle (back to the start state).
void dos_close_all_files();
// Puts every handle's gathered writes on its medium (the program ends, as DOS does).
void dos_flush_all_files();

// True when a file of the drive is in use: open, and opened, read, written or positioned
// since the program last read a key. A file left open across a key read is idle.
bool dos_drive_in_use(int drive);
