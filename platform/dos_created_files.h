// The files this run created, and which handles hold them open: what the window asks
// about before it closes, and what it takes away when the user quits.
#pragma once
#include <cstdint>

#include "platform/dos_medium.h"

// A handle was opened on the file at names of medium; is_new: by a create (a new or
// emptied file) rather than an open for reading.
void created_files_opened(uint16_t handle, const Medium& medium, const DosNames& names, bool is_new);
void created_files_closed(uint16_t handle);
// Back to a run that has created nothing.
void created_files_reset();
