// Changing disks: the drive's next medium put in by the user (the window's Ctrl+F4, the
// key script's swap), and the automatic change that stands in for a user who always
// puts in the disk the program asks for.
#pragma once
#include <functional>

#include "platform/media/dos_medium.h"

// Whether a medium holds what the program opens or looks for.
typedef std::function<bool(const Medium&)> MediumHolds;

// The medium in the drive for a file to be opened or looked for at names. When no file
// of the drive is in use, a medium that can change (a device) looks at itself again,
// and with automatic change on, a medium that lacks what holds asks for gives way to the
// next one of the drive's list that has it. 0, or the error of dos_drive_medium.
int dos_medium_for(int drive, const DosNames& names, const MediumHolds& holds, Medium* out);

// Back to the start state: automatic change on.
void dos_reset_disk_change();
