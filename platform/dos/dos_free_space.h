// Free space and the capacity cap that makes a full disk on purpose. Writes ask how
// much they may add to a drive and report what they added or freed.
#pragma once
#include <cstdint>

// Bytes writes may still add to the drive (0 = A:), or INT64_MAX when it has no cap.
int64_t dos_capacity_room(int drive);
// Records bytes added to (positive) or freed on (negative) a drive.
void dos_capacity_note(int drive, int64_t change);
// Back to the start state: no caps, no overridden reports.
void dos_reset_free_space();
