// The host-folder medium. What it learns of a host folder (the host names and their DOS
// forms) is kept, and brought up to date as this process changes the folder, so that
// creating many files in one folder does not read the whole folder for each. A kept
// listing is used only while the folder's change time (to the nanosecond) is the one it
// was read or updated at; any change by another program makes it read again. Every name
// found is still checked on the host, so a kept listing never gives an entry that is gone.
// The change time is read after each of this process's own changes; Linux (6.13 on)
// then gives the next change a newer time even within one clock tick. On older kernels
// a change by another program in the same tick as one of this process's may wait for
// the folder's next change to be seen.
#include "platform/media/dos_folder_medium.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/common/dos_errors.h"
#include "platform/common/dos_names.h"

namespace {

std::vector<std::string> folders;  // each folder medium's absolute host folder

// What is known of one host folder: for each DOS name, the host names that have it,
// in byte order.
struct Listing {
    bool known;        // names holds the folder as it was at changed
    timespec changed;  // the folder's st_mtim when the listing was last right
    std::unordered_map<std::string, std::vector<std::string>> names;
};
std::map<std::pair<dev_t, ino_t>, Listing> listings;

bool same_time(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Type of a host entry seen without following links: 1 directory, 0 regular file,
// -1 anything DOS cannot show (links, devices, pipes) or no entry (*error says why).
int entry_type(int dir_fd, const char* name, int* error) {
    struct stat info;
    if (fstatat(dir_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        *error = errno;
        return -1;
    }
    *error = 0;
    if (S_ISDIR(info.st_mode)) return 1;
    if (S_ISREG(info.st_mode)) return 0;
    return -1;
}

// Calls visit with every host name in the open directory until it returns true.
int list_host_names(int dir_fd, const std::function<bool(const char*)>& visit) {
    int list_fd = dup(dir_fd);
    if (list_fd < 0) return errno;
    DIR* dir = fdopendir(list_fd);
    if (dir == nullptr) {
        int error = errno;
        close(list_fd);
        return error;
    }
    rewinddir(dir);
    int error = 0;
    for (;;) {
        errno = 0;
        struct dirent* entry = readdir(dir);
        if (entry == nullptr) {
            error = errno;
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        if (visit(entry->d_name)) break;
    }
    closedir(dir);
    return error;
}

// The listing of the open directory, read again when the folder changed since.
int listing_of(int dir_fd, Listing** out) {
    struct stat info;
    if (fstat(dir_fd, &info) != 0) return errno;
    Listing& listing = listings[{info.st_dev, info.st_ino}];
    *out = &listing;
    if (listing.known && same_time(listing.changed, info.st_mtim)) return 0;
    listing.names.clear();
    listing.known = false;
    int error = list_host_names(dir_fd, [&](const char* host_name) {
        std::string dos_name;
        if (dos_name_of_host_entry(host_name, &dos_name) == 0) listing.names[dos_name].push_back(host_name);
        return false;
    });
    if (error != 0) return error;
    for (auto& entry : listing.names) std::sort(entry.second.begin(), entry.second.end());
    listing.known = true;
    listing.changed = info.st_mtim;
    return 0;
}

// This process is about to add or remove host_name in the open directory: the change
// time before it, for note_change.
timespec change_time(int dir_fd) {
    struct stat info;
    return fstat(dir_fd, &info) == 0 ? info.st_mtim : timespec{};
}

// Brings the kept listing up to date with a change this process made. A listing that
// was not right before the change (another program changed the folder) is read again
// at the next look-up instead.
void note_change(int dir_fd, const timespec& before, const std::string& host_name, bool added) {
    struct stat info;
    if (fstat(dir_fd, &info) != 0) return;
    auto found = listings.find({info.st_dev, info.st_ino});
    if (found == listings.end()) return;
    Listing& listing = found->second;
    std::string dos_name;
    if (!listing.known || !same_time(listing.changed, before) ||
        dos_name_of_host_entry(host_name.c_str(), &dos_name) != 0) {
        listing.known = false;
        return;
    }
    std::vector<std::string>& hosts = listing.names[dos_name];
    auto place = std::lower_bound(hosts.begin(), hosts.end(), host_name);
    bool there = place != hosts.end() && *place == host_name;
    if (added && !there) hosts.insert(place, host_name);
    if (!added && there) hosts.erase(place);
    listing.changed = info.st_mtim;
}

// Looks name (DOS form) up in the open directory, without regard to case. Symbolic
// links and devices are not shown. 0 with the host's own name, or ENOENT / a host errno.
int find_entry(int dir_fd, const std::string& name, std::string* host_name, bool* is_dir) {
    int error = 0;
    // The name as DOS writes it is the usual case and needs no listing.
    int type = entry_type(dir_fd, name.c_str(), &error);
    if (type >= 0) {
        *host_name = name;
        *is_dir = type == 1;
        return 0;
    }
    if (error != 0 && error != ENOENT) return error;
    Listing* listing = nullptr;
    error = listing_of(dir_fd, &listing);
    if (error != 0) return error;
    auto found = listing->names.find(name);
    if (found == listing->names.end()) return ENOENT;
    // Of several host names that differ only in case, the first in byte order is taken,
    // so the choice does not depend on the order of the listing.
    for (const std::string& candidate : found->second) {
        int kind = entry_type(dir_fd, candidate.c_str(), &error);
        if (kind >= 0) {
            *host_name = candidate;
            *is_dir = kind == 1;
            return 0;
        }
    }
    return ENOENT;
}

int open_root(int medium, int* fd) {
    if (medium < 0 || size_t(medium) >= folders.size()) return DOS_ERROR_NOT_READY;
    *fd = open(folders[size_t(medium)].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return *fd < 0 ? DOS_ERROR_NOT_READY : 0;
}

// Opens the directory made of the first count names, walking from the root without
// following symbolic links. On success *fd is open and *host_path names it.
int open_directory(int medium, const DosNames& names, size_t count, int* fd, std::string* host_path) {
    int error = open_root(medium, fd);
    if (error != 0) return error;
    *host_path = folders[size_t(medium)];
    for (size_t i = 0; i < count; i++) {
        std::string host_name;
        bool is_dir = false;
        error = find_entry(*fd, names[i], &host_name, &is_dir);
        if (error == 0 && !is_dir) error = ENOTDIR;
        int next = -1;
        if (error == 0) {
            next = openat(*fd, host_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0) error = errno;
        }
        close(*fd);
        if (error != 0) return error == ENOENT ? ENOTDIR : error;
        *fd = next;
        *host_path += "/" + host_name;
    }
    return 0;
}

// The final name of names, looked up in its parent directory.
struct Entry {
    int dir_fd;             // the open parent directory
    std::string host_dir;   // its host path
    std::string host_name;  // the host's name, or the DOS name for an entry not there
    bool exists;
    bool is_dir;
};

// Opens the parent of names (at least one) and looks the final name up. On success
// entry->dir_fd is open and the caller closes it.
int open_entry(int medium, const DosNames& names, Entry* entry) {
    int error = open_directory(medium, names, names.size() - 1, &entry->dir_fd, &entry->host_dir);
    if (error != 0) return error;
    error = find_entry(entry->dir_fd, names.back(), &entry->host_name, &entry->is_dir);
    entry->exists = error == 0;
    if (error == ENOENT) {
        entry->host_name = names.back();  // a new entry gets its DOS name
        entry->is_dir = false;
        error = 0;
    }
    if (error != 0) close(entry->dir_fd);
    return error;
}

// Opens the parent of names naming an ordinary file that is there.
int open_existing_file(int medium, const DosNames& names, Entry* entry) {
    int error = open_entry(medium, names, entry);
    if (error != 0) return error;
    if (!entry->exists || entry->is_dir) {
        close(entry->dir_fd);
        return entry->exists ? EACCES : ENOENT;
    }
    return 0;
}

int64_t size_of(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 ? int64_t(info.st_size) : 0;
}

// The entry at names (no names: the root, its host_name empty), with no directory left open.
int examine(int medium, const DosNames& names, Entry* entry) {
    if (names.empty()) {
        int fd = -1;
        int error = open_root(medium, &fd);
        if (error != 0) return error;
        close(fd);
        *entry = Entry{-1, folders[size_t(medium)], "", true, true};
        return 0;
    }
    int error = open_entry(medium, names, entry);
    if (error == 0) close(entry->dir_fd);
    return error;
}

int look_up(int medium, const DosNames& names, MediumEntry* out) {
    Entry entry;
    int error = examine(medium, names, &entry);
    if (error == 0) *out = MediumEntry{entry.exists, entry.is_dir};
    return error;
}

int open_file(int medium, const DosNames& names, int* file) {
    Entry entry;
    int error = open_existing_file(medium, names, &entry);
    if (error != 0) return error;
    *file = openat(entry.dir_fd, entry.host_name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (*file < 0) error = errno;
    close(entry.dir_fd);
    return error;
}

int create_file(int medium, const DosNames& names, int* file, int64_t* freed) {
    Entry entry;
    int error = open_entry(medium, names, &entry);
    if (error != 0) return error;
    if (entry.is_dir) {
        close(entry.dir_fd);
        return EISDIR;
    }
    timespec before = change_time(entry.dir_fd);
    int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (entry.exists ? 0 : O_EXCL);
    int fd = openat(entry.dir_fd, entry.host_name.c_str(), flags, 0666);
    error = fd < 0 ? errno : 0;
    if (error == 0 && !entry.exists) note_change(entry.dir_fd, before, entry.host_name, true);
    close(entry.dir_fd);
    if (error != 0) return error;
    // Emptying the file gives its bytes back to the drive.
    *freed = size_of(fd);
    if (ftruncate(fd, 0) != 0) {
        error = errno;
        close(fd);
        return error;
    }
    *file = fd;
    return 0;
}

int read_file(int, int file, int64_t position, uint8_t* dest, uint32_t count, uint32_t* moved) {
    *moved = 0;
    while (*moved < count) {
        ssize_t got = pread(file, dest + *moved, count - *moved, off_t(position + *moved));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return *moved > 0 ? 0 : errno;
        if (got == 0) break;
        *moved += uint32_t(got);
    }
    return 0;
}

// A full host disk moves fewer bytes and is no error.
int write_file(int, int file, int64_t position, const uint8_t* src, uint32_t count, uint32_t* moved) {
    *moved = 0;
    while (*moved < count) {
        ssize_t put = pwrite(file, src + *moved, size_t(count - *moved), off_t(position + *moved));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) break;
        if (put < 0) return *moved > 0 ? 0 : errno;
        *moved += uint32_t(put);
    }
    return 0;
}

int file_size(int, int file, int64_t* size) {
    struct stat info;
    if (fstat(file, &info) != 0) return errno;
    *size = info.st_size;
    return 0;
}

int close_file(int, int file) { return close(file) == 0 ? 0 : errno; }

int make_directory(int medium, const DosNames& names) {
    Entry entry;
    int error = open_entry(medium, names, &entry);
    if (error != 0) return error;
    // DOS refuses a name already taken, in any case, by a file or a directory.
    timespec before = change_time(entry.dir_fd);
    if (entry.exists) {
        error = EEXIST;
    } else if (mkdirat(entry.dir_fd, entry.host_name.c_str(), 0777) != 0) {
        error = errno;
    } else {
        note_change(entry.dir_fd, before, entry.host_name, true);
    }
    close(entry.dir_fd);
    return error;
}

int remove_file(int medium, const DosNames& names, int64_t* freed) {
    Entry entry;
    int error = open_existing_file(medium, names, &entry);
    if (error != 0) return error;
    *freed = 0;
    struct stat info;
    if (fstatat(entry.dir_fd, entry.host_name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) *freed = info.st_size;
    timespec before = change_time(entry.dir_fd);
    if (unlinkat(entry.dir_fd, entry.host_name.c_str(), 0) != 0) {
        error = errno;
    } else {
        note_change(entry.dir_fd, before, entry.host_name, false);
    }
    close(entry.dir_fd);
    return error;
}

int list(int medium, const DosNames& directory, const MediumVisit& visit) {
    int dir_fd = -1;
    std::string host_dir;
    int error = open_directory(medium, directory, directory.size(), &dir_fd, &host_dir);
    if (error != 0) return error;
    error = list_host_names(dir_fd, [&](const char* host_name) {
        std::string name;
        if (dos_name_of_host_entry(host_name, &name) != 0) return false;
        int entry_error = 0;
        int type = entry_type(dir_fd, host_name, &entry_error);
        return type >= 0 && visit(name, type == 1);
    });
    close(dir_fd);
    return error;
}

int free_space(int medium, MediumSpace* space) {
    int fd = -1;
    int error = open_root(medium, &fd);
    if (error != 0) return error;
    struct statvfs info;
    error = fstatvfs(fd, &info) == 0 ? 0 : errno;
    close(fd);
    if (error != 0) return error;
    *space = MediumSpace{int64_t(info.f_blocks) * int64_t(info.f_frsize),
                         int64_t(info.f_bavail) * int64_t(info.f_frsize), 0, 0, 0};
    return 0;
}

// A host folder shows its changes at once: the change time tells the listing when.
void look_again(int) {}

}  // namespace

const MediumOps folder_medium_ops = {look_up, open_file, create_file, read_file, write_file,
                                     file_size, close_file, make_directory, remove_file,
                                     list, free_space, look_again};

int folder_medium_add(const std::string& host_dir) {
    folders.push_back(host_dir);
    return int(folders.size() - 1);
}

void folder_medium_reset() {
    folders.clear();
    listings.clear();
}

int folder_host_path(int medium, const DosNames& names, std::string* out) {
    Entry entry;
    int error = examine(medium, names, &entry);
    if (error == 0) *out = names.empty() ? entry.host_dir : entry.host_dir + "/" + entry.host_name;
    return error;
}

// Only a regular file is opened: a FIFO's open would wait for a writer for ever. The
// path is looked at first, and the open itself does not wait, in case a FIFO took the
// file's place in between; the file then reads as any other.
int folder_open_host_file(const char* host_path, int* file) {
    struct stat info;
    if (stat(host_path, &info) != 0) return errno;
    if (!S_ISREG(info.st_mode)) return EACCES;
    int fd = open(host_path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        return EACCES;
    }
    *file = fd;
    return 0;
}
