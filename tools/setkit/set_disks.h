// The disks of a set as check and remake read them: the media given (folders, Source.NNN
// files, disk images, folders of images) opened through the emulated PC's medium table,
// each disk's label read as the installer reads it, and the disks checked to be one
// whole set.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/extract_arj/archive_parts.h"

struct Disk {
    std::string path;          // the host file, or MEDIUM:NAME
    std::string medium;        // the folder or image it lies in
    uint16_t handle = 0;       // open DOS handle, 0 when it cannot be opened
    int open_error = 0;        // the medium's error when it cannot
    int named = 0;             // the NNN of its name
    int number = 0;            // the number its label gives, 0 for no label
    uint8_t set_identity = 0;  // the identity of the set its label names
    int32_t serial_identity = -1;  // what its image's volume serial gives of the identity,
                                   // -1 for none (no image, or a serial of another maker)
    uint64_t length = 0;       // the data after the label
    std::string problem;       // empty when the disk is sound
};


// Adds the disks of one medium, each opened as a DOS handle; 2 (the reason printed) when
// the medium cannot be read or holds no disk.
int add_medium(const std::string& path, std::vector<Disk>* disks);

// Sorts the disks by number, reads each label and prints one line per disk, "ok" or what
// is wrong, and a line per missing disk; the sound disks by number go into *sound and
// their data's length into *total. Returns the count of faults.
int check_disks(std::vector<Disk>* disks, std::map<int, Disk*>* sound, uint64_t* total);

// The disks past the last one given that a set of archive_size bytes still needs, when
// the sound disks hold only total of them: prints "disk N of M is missing" for each and
// returns their count.
int report_missing_disks(const std::map<int, Disk*>& sound, uint64_t total, uint64_t archive_size);

// The sound disks in order as the parts of the set's stream, each after its label; the
// stream takes their handles.
void add_disk_parts(const std::map<int, Disk*>& sound, ArchiveStream* stream);
