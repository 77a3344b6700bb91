// A drive's medium: the one narrow set of operations through which the DOS services
// reach the files of a drive. Names are DOS forms from the medium's root (as DosPath
// gives them); results are 0, a host errno value (ENOENT, ENOTDIR, EEXIST, EROFS,
// ESTALE, ...) or a critical error of the medium's own (dos_critical_error), sorted by
// dos_critical.cpp. The host folder is one medium, a disk image or floppy device another.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

typedef std::vector<std::string> DosNames;

struct MediumEntry {
    bool exists;  // false: the name is free in a directory that is there
    bool is_dir;
};

// Calls of list get each entry DOS can show (an 8.3 name, a file or a directory) until
// they return true.
typedef std::function<bool(const std::string& dos_name, bool is_dir)> MediumVisit;

// A medium's size and room. A medium with clusters of its own (a disk image) gives them
// for DOS's free-space fields; sectors_per_cluster 0 says it has none (a host folder).
struct MediumSpace {
    int64_t total_bytes;
    int64_t free_bytes;
    uint32_t free_clusters;
    uint32_t bytes_per_sector;
    uint32_t sectors_per_cluster;
};

struct MediumOps {
    // The entry at names (no names: the root). ENOTDIR when a directory on the way is
    // missing or is a file.
    int (*look_up)(int medium, const DosNames& names, MediumEntry* entry);
    // An ordinary file that is there, for reading: ENOENT, or EACCES for a directory.
    int (*open)(int medium, const DosNames& names, int* file);
    // A new file, or one emptied, for reading and writing; *freed: the bytes it held.
    int (*create)(int medium, const DosNames& names, int* file, int64_t* freed);
    // Reads and writes at a position (the DOS layer keeps each handle's position and
    // size); fewer bytes moved at the file's end or on a full disk.
    int (*read)(int medium, int file, int64_t position, uint8_t* dest, uint32_t count, uint32_t* moved);
    int (*write)(int medium, int file, int64_t position, const uint8_t* src, uint32_t count,
                 uint32_t* moved);
    int (*size)(int medium, int file, int64_t* size);  // asked once, when the file is opened
    int (*close)(int medium, int file);
    int (*make_directory)(int medium, const DosNames& names);
    // Deletes an ordinary file that is there; *freed: the bytes it held.
    int (*remove)(int medium, const DosNames& names, int64_t* freed);
    int (*list)(int medium, const DosNames& directory, const MediumVisit& visit);
    int (*free_space)(int medium, MediumSpace* space);
    // A file is opened on the medium and none is open: a medium that can change under
    // the program (a device whose disk is pulled) looks at itself again.
    void (*look_again)(int medium);
};

// One medium: its operations and which one of theirs it is.
struct Medium {
    const MediumOps* ops;
    int id;
};
