// What a host path is as a drive's medium: a folder, a raw FAT image file, a block
// device (a floppy drive), an image of an archival format or a compressed one, a
// container of disks (ZIP, 7z, tar, RAR), or nothing a drive can hold. Every program
// asks here (the installer's drives and default mapping, the archive tools, the kit), so
// that a new kind of medium is recognised in one place: its medium implementation and
// one line in this file's table.
#pragma once
#include <string>
#include <vector>

#include "platform/media/dos_medium.h"

enum MediumKind {
    MEDIUM_NONE,
    MEDIUM_FOLDER,
    MEDIUM_FAT_IMAGE,
    MEDIUM_DEVICE,
    MEDIUM_PACKED_IMAGE,  // ImageDisk, TeleDisk, CopyQM, CFI, or any image compressed
    MEDIUM_CONTAINER,     // one disk or several, each an image or a set's files
};

// The kind of the medium at host_path. With reason, it is also read as that kind:
// *reason is then empty when its files can be read, else why not ("no such file or
// folder", "not a FAT12/FAT16 image: ...", "disk2.img: not a disk image"). What a
// regular file is comes from its content, never its name.
MediumKind classify_medium(const std::string& host_path, std::string* reason);
// What a container at host_path holds that is passed over ("disk3.img: a symbolic
// link, passed over"), for the user to be told; none for any other path.
std::vector<std::string> medium_notes(const std::string& host_path);
// Whether a drive holds a medium of the kind that cannot be read: a damaged raw image
// or an empty floppy drive is a disk the drive fails to read, while a packed image or a
// container must be read whole at start to be any disk at all.
bool drive_holds_unreadable(MediumKind kind);

// One medium of a path, and the member of a container it is ("disk2.img", the disk's
// folder inside, "" for the top or for a path that is one medium).
struct KindMedium {
    Medium medium;
    std::string member;
};
// Adds the media at host_path (an absolute path) of a kind other than MEDIUM_NONE to
// the medium table, in the order of the disks: one, or each disk of a container. 0, or
// 2 with *reason when a packed image or a container cannot be read.
int add_media_of_kind(const std::string& host_path, MediumKind kind, std::vector<KindMedium>* media,
                      std::string* reason);
// Why a program cannot read host_path as an input file, or "" when it can: only a
// regular file or a block device can be read ("no such file or folder", "a folder",
// "a FIFO, not a file or a block device"). Only the path is looked at, so that a FIFO
// is never opened (its open would wait for a writer).
std::string input_file_problem(const std::string& host_path);
