// Drives and paths: which host folder stands behind each drive letter, the current
// drive and each drive's current directory, and the walk from a DOS path to a host
// entry that never leaves the drive's folder.
#pragma once
#include <functional>
#include <string>
#include <vector>

enum { DOS_DRIVE_COUNT = 26 };

// A DOS path made absolute: its drive (0 = A:) and the names from the drive's root,
// after "." and ".." are applied and every name is in its DOS form.
struct DosPath {
    int drive;
    std::vector<std::string> names;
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

// Opens the drive's root folder. 0, DOS_ERROR_NOT_READY (missing or unreadable folder,
// unmapped floppy) or DOS_ERROR_INVALID_DRIVE.
int dos_open_root(int drive, int* fd);

// Opens the directory made of the first count names of path, walking from the root
// without following symbolic links. On success *fd is open and *host_path names it.
int dos_open_directory(const DosPath& path, size_t count, int* fd, std::string* host_path);

// Looks name (DOS form) up in the open directory, without regard to case. Symbolic
// links and devices are not shown. 0 with the host's own name, or ENOENT / a host errno.
int dos_find_entry(int dir_fd, const std::string& name, std::string* host_name, bool* is_dir);

// The final name of a named path, looked up in its parent directory.
struct DosEntry {
    int dir_fd;             // the open parent directory
    std::string host_dir;   // its host path
    std::string host_name;  // the host's name, or the DOS name for an entry not there
    bool exists;
    bool is_dir;
};

// Opens the parent of a named path and looks its final name up. On success
// entry->dir_fd is open and the caller closes it.
int dos_open_entry(const DosPath& path, DosEntry* entry);

// Calls visit with every host name in the open directory until it returns true.
// 0, or the host errno of a failed listing.
int dos_list_directory(int dir_fd, const std::function<bool(const char*)>& visit);

// Makes names the current directory of drive.
void dos_set_current_directory(int drive, const std::vector<std::string>& names);
