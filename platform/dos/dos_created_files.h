// The files this run created, and which handles hold them open: what the window asks
// about before it closes, and what it takes away when the user quits.
#pragma once
#include <cstdint>

#include "platform/media/dos_medium.h"

// The file at names of medium is about to be created: it is listed for removal on a
// signal before it exists, so that no moment of its making leaves it unlisted. The
// listing's slot for created_files_opened (signal_removal_drop when the create fails),
// or -1 for a file that is not a host file.
int created_files_listing(const Medium& medium, const DosNames& names);
// A handle was opened on the file at names of medium; is_new: by a create (a new or
// emptied file, listed as listing_slot) rather than an open for reading.
void created_files_opened(uint16_t handle, const Medium& medium, const DosNames& names, bool is_new,
                          int listing_slot);
void created_files_closed(uint16_t handle);
// Back to a run that has created nothing.
void created_files_reset();
