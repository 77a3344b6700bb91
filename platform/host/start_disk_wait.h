// A start with no disk in sight (from the desktop's menu, in a folder without the game's
// disks): the installer starts only once the set's first disk is in its start drive, as
// if it had been there from the start. The first disk is the one that holds the
// installer's form file.
#pragma once
#include <string>

// The name of the file that marks the set's first disk ("" when none was given).
const std::string& first_disk_file();
// 1 when the start drive is a floppy drive (A:, B:) without a disk and the first disk's
// file is known.
int start_disk_missing();
// Waits until one of the start drive's media holds the first disk's file and puts that
// one in. Disks come by drops on the window and by the key script's insert=; keys
// pressed meanwhile do nothing. A close of the window ends the program as before
// anything was written, and a key script used up ends it as at any wait for a key.
void wait_for_start_disk();
// 1 while wait_for_start_disk waits.
int start_disk_awaited();
