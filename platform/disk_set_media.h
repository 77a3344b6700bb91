// The disk sets of the tools, read from media outside every drive: a medium (a folder,
// a disk image, a floppy device) is classified and opened through the medium table the
// installer's drives use, and its Source.NNN files are found in its root and opened as
// DOS handles.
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

// Opens the medium at host_path for reading: 0 with *kind and *medium, or 2 with *kind
// and *reason when it is no medium or its files cannot be read.
int open_set_medium(const std::string& host_path, MediumKind* kind, Medium* medium,
                    std::string* reason);
// The ordinary files named Source.NNN (any case) in the medium's root, by number.
std::vector<SetDiskFile> set_disk_files(const Medium& medium);
// Opens one of them for reading as a DOS handle; 0 when it cannot be opened, with the
// medium's error in *error (a damaged disk's critical error, dos_critical.h).
uint16_t open_set_disk(const Medium& medium, const SetDiskFile& file, int* error);
// What an error of open_set_disk says of the disk: "cannot be read", or the damage.
std::string set_disk_open_problem(int error);

// The media of a folder given as a set's source: the disk images of the folder, in
// natural order, when it holds some and no Source.001; else the folder itself.
std::vector<std::string> folder_or_its_images(const std::string& folder);
