// The disk sets of the tools, read from media outside every drive: a medium (a folder,
// a disk image of any format, a floppy device, a container of disks) is classified and
// opened through the medium table the installer's drives use, and its Source.NNN files
// are found in its root and opened as DOS handles.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_medium.h"
#include "platform/medium_kind.h"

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
// Opens one of them for reading as a DOS handle; 0 when it cannot be opened, with the
// medium's error in *error (a damaged disk's critical error, dos_critical.h).
uint16_t open_set_disk(const Medium& medium, const SetDiskFile& file, int* error);
// What an error of open_set_disk says of the disk: "cannot be read", or the damage.
std::string set_disk_open_problem(int error);
