// What a host path is as a drive's medium: a folder, a raw FAT image file, a block
// device (a floppy drive), or nothing a drive can hold. Every program asks here (the
// installer's drives and default mapping, the archive tools, the kit), so that a new
// kind of medium is recognised in one place: its medium implementation and one line
// in this file's table.
#pragma once
#include <string>

#include "platform/dos_medium.h"

enum MediumKind { MEDIUM_NONE, MEDIUM_FOLDER, MEDIUM_FAT_IMAGE, MEDIUM_DEVICE };

// The kind of the medium at host_path. With reason, it is also read as that kind:
// *reason is then empty when its files can be read, else why not ("no such file or
// folder", "not a FAT12/FAT16 image: ..."). A drive holds any kind but MEDIUM_NONE (a
// damaged image is a disk the drive fails to read); the tools read only what has no
// reason against it.
MediumKind classify_medium(const std::string& host_path, std::string* reason);
// Why a program cannot read host_path as an input file, or "" when it can: only a
// regular file or a block device can be read ("no such file or folder", "a folder",
// "a FIFO, not a file or a block device"). Only the path is looked at, so that a FIFO
// is never opened (its open would wait for a writer).
std::string input_file_problem(const std::string& host_path);
// Adds the medium at host_path (an absolute path) of a kind other than MEDIUM_NONE to
// the medium table.
Medium add_medium_of_kind(const std::string& host_path, MediumKind kind);
