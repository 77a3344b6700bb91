// The files and folders this run created, and which handles hold the files open: what
// the window asks about before it closes, what it takes away when the user quits, and
// what the end of a run that installed nothing leaves behind.
#pragma once
#include <cstdint>
#include <string>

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
// A folder was made at names of medium (run_install's install folder and its parents):
// when it is a host folder, it is removed again at an end without an installation while
// it is empty, by a signal's end too.
void created_folders_made(const Medium& medium, const DosNames& names);
// The run installed: the folders it made stay.
void created_folders_keep();
// Removes the folders this run made that are empty, the deepest first.
void created_folders_remove_empty();
// How many of the files this run created are there now, and the host folder of the last
// of them ("" for none).
int created_files_left(std::string* folder);
