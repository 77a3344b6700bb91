// What a program is writing, listed so that a signal that ends it (SIGINT, SIGTERM,
// SIGHUP) takes nothing half-written with it: files under a temporary or final name,
// folders being filled, and the child processes that write into them. The list is kept
// in fixed slots of bytes copied in advance, so that the signal handler can act on it
// with only async-signal-safe calls (platform/host/signal_end.cpp installs it).
#pragma once

// A file called name in the folder open as folder_fd (AT_FDCWD for a path from the
// current folder or an absolute one), or a folder removed with everything in it. The
// descriptor must stay open while the entry is listed. A slot number, or -1 when the
// name is too long or every slot is taken (nothing is then removed for it).
int signal_removal_add_file(int folder_fd, const char* name);
int signal_removal_add_folder(const char* path);
// A folder removed only when it is empty by then (one made for files that may stay).
int signal_removal_add_empty_folder(const char* path);
// A child process, stopped (SIGKILL) and waited for before any removal, so that it
// writes nothing after.
int signal_removal_add_child(int pid);
// The entry is finished (renamed, closed, removed or waited for): it is left alone.
// -1 is ignored.
void signal_removal_drop(int slot);
// Stops the children listed and every other child process the program has, then
// removes the files listed, then the folders, then the folders listed to go only when
// empty.
// Async-signal-safe; for the signal handler.
void signal_removal_run();
