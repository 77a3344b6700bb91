// Disks the user brings while the program runs: files or folders dropped on the window,
// and the key script's insert=X:PATH, which does the same in headless runs.
#pragma once
#include <string>
#include <vector>

// The drive that waits for a disk: the one the panel asks a disk for, else the current
// drive when it is an empty floppy drive or waits for the set's first disk (a start
// without disks); 0 for none. Disks dropped on the window go there, to A: when none
// waits.
char disk_drive_asked();
// Adds the disks of each path (a folder's disks as at start) to drive letter's list and
// puts the first one in. A path no drive can read is passed over with a line on standard
// error saying why. The number of disks added.
int insert_disks(char letter, const std::vector<std::string>& paths);
// Writes one line "disk passed over: PATH: why" on standard error for each note of a
// folder's look for disks (disks_of_folder).
void tell_passed_over(const std::vector<std::string>& notes);
