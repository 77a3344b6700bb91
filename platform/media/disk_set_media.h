// The disk sets of the tools, read from media outside every drive: a medium (a folder,
// a disk image of any format, a floppy device, a container of disks) is classified and
// opened through the medium table the installer's drives use, and its Source.NNN files
// are found in its root, for the DOS layer to open as handles (dos_open_medium_file).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/dos_medium.h"
#include "platform/media/medium_kind.h"

struct SetDiskFile {
    int number;             // the NNN of its name
    std::string dos_name;   // "SOURCE.001"
    std::string host_name;  // its name as the medium shows it to the host user
};

// One disk of a path, named for messages: the path, or for a container's disk the path
// and its member ("game.zip:disk2.img").
struct SetMedium {
    Medium medium;
    std::string name;
};

// Opens the media at host_path for reading, one or each disk of a container: 0 with
// *kind and *media, or 2 with *kind and *reason when it is no medium or its files cannot
// be read.
int open_set_media(const std::string& host_path, MediumKind* kind, std::vector<SetMedium>* media,
                   std::string* reason);
// The ordinary files named Source.NNN (any case) in the medium's root, by number.
std::vector<SetDiskFile> set_disk_files(const Medium& medium);
// What the error of opening one of them as a DOS handle (dos_open_medium_file, whose
// error is the medium's: a damaged disk's critical error) says of the disk: "cannot be
// read", or the damage.
std::string set_disk_open_problem(int error);

// Why a drive cannot read the medium at path (as the medium classifier reads it: "no such
// file or folder", "permission denied", "not a FAT12/FAT16 image: ..."), "" when it can.
std::string disk_problem(const std::string& path);
// The disks a folder stands for, as the default drive A:, a disk operand, a folder
// dropped on the window and the kit's sources take it: its disks in natural order of
// their names (every regular file up to 64 MB read as a disk by its contents, whatever
// its name, and every file named as an image, which disk_problem then judges) when it
// holds some and no Source.001; else the folder itself. With passed_over, a file named as
// an image that no drive can read is left out and listed there as "PATH: why" (a large
// unrelated image in a home folder), for the caller to tell.
std::vector<std::string> disks_of_folder(const std::string& folder,
                                         std::vector<std::string>* passed_over = nullptr);
// The path beside first whose name has its number (the last run of digits in the name)
// raised by step, in as many digits at least: Source.001 gives Source.002, disk1.img
// disk2.img. "" when the name holds no digits.
std::string numbered_sibling(const std::string& first, int step);
// The images of a set named by its first: the ones beside it by number, while they are
// there.
std::vector<std::string> images_beside(const std::string& first);
