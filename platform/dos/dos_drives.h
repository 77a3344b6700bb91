// Drives and paths: which media stand behind each drive letter and which of them is in
// the drive, the current drive and each drive's current directory, and the parse of a
// DOS path into the names of an entry on the drive.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/dos_medium.h"

enum { DOS_DRIVE_COUNT = 26 };

// A DOS path made absolute: its drive (0 = A:) and the names from the drive's root,
// after "." and ".." are applied and every name is in its DOS form.
struct DosPath {
    int drive;
    DosNames names;
    bool named;  // the path ends in a name, not in "\", "." or ".."
};

// Parses a DOS path against the current drive and directory. Wildcards may appear in
// the final name only when allow_wildcards is set. 0, or a host errno for a path DOS
// refuses (ENOENT for a refused name).
int dos_parse_path(const char* text, bool allow_wildcards, DosPath* out);

// Drive index (0 = A:) of a drive letter in either case, or -1.
int dos_drive_of_letter(char letter);

int dos_current_drive_index();
bool dos_drive_is_mapped(int drive);

// The medium in the drive. 0, DOS_ERROR_NOT_READY (an empty floppy drive) or
// DOS_ERROR_INVALID_DRIVE.
int dos_drive_medium(int drive, Medium* out);
// How many times the drive's medium was changed: a file opened before a change is on
// a medium that is no longer in the drive.
uint32_t dos_medium_changes(int drive);

// The drive's list of media: how many (0 for no drive), which one is in, one of them.
size_t dos_drive_media_count(int drive);
size_t dos_drive_medium_index(int drive);
Medium dos_drive_medium_at(int drive, size_t index);
// Puts medium index of the drive's list in: files opened on the one taken out fail from
// now on, and the drive's current directory is its root again.
void dos_put_medium_in(int drive, size_t index);

// Makes names the current directory of drive.
void dos_set_current_directory(int drive, const DosNames& names);
