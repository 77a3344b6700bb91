// Drives and paths. Each drive letter stands for a host folder; DOS paths are resolved
// name by name from that folder, without regard to case and without following any
// symbolic link, so no DOS path reaches outside the drive's folder.
#include "platform/dos_drives.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_critical.h"
#include "platform/dos_files.h"
#include "platform/dos_free_space.h"
#include "platform/dos_memory.h"
#include "platform/dos_names.h"
#include "platform/host.h"

namespace {

const size_t MAX_PATH_TEXT = 127;  // DOS takes paths of at most 128 bytes with the NUL
const int DRIVE_C = 2;

struct Drive {
    bool mapped;
    std::string host_dir;              // absolute host folder of the root
    std::vector<std::string> current;  // current directory, DOS names from the root
};

Drive drives[DOS_DRIVE_COUNT];
int current_drive = DRIVE_C;  // DOS starts on the hard disk

bool is_separator(char c) { return c == '\\' || c == '/'; }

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

}  // namespace

int dos_drive_of_letter(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
    return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

int dos_current_drive_index() { return current_drive; }

bool dos_drive_is_mapped(int drive) {
    return drive >= 0 && drive < DOS_DRIVE_COUNT && drives[drive].mapped;
}

int dos_parse_path(const char* text, bool allow_wildcards, DosPath* out) {
    if (text == nullptr) return ENOENT;
    size_t length = std::strlen(text);
    if (length > MAX_PATH_TEXT) return ENAMETOOLONG;
    size_t i = 0;
    out->drive = current_drive;
    if (length >= 2 && text[1] == ':') {
        out->drive = dos_drive_of_letter(text[0]);
        if (out->drive < 0) return ENOENT;
        i = 2;
    }
    out->names.clear();
    if (i < length && is_separator(text[i])) {
        i++;
    } else {
        out->names = drives[out->drive].current;
    }
    out->named = false;
    while (i <= length) {
        size_t end = i;
        while (end < length && !is_separator(text[end]))
            end += dos_is_lead_byte(text, end, length) ? 2 : 1;
        if (end > length) end = length;
        bool last = end >= length;
        size_t size = end - i;
        out->named = false;
        if (size == 0) {
            if (!last) return ENOENT;  // an empty name between two separators
        } else if (size == 1 && text[i] == '.') {
            // "." names the directory reached so far
        } else if (size == 2 && text[i] == '.' && text[i + 1] == '.') {
            if (!out->names.empty()) out->names.pop_back();  // ".." at the root stays there
        } else {
            std::string name;
            if (dos_normalize_name(text + i, size, allow_wildcards && last, &name) != 0) return ENOENT;
            out->names.push_back(name);
            out->named = true;
        }
        i = end + 1;
    }
    return 0;
}

int dos_open_root(int drive, int* fd) {
    if (drive < 0 || drive >= DOS_DRIVE_COUNT) return DOS_ERROR_INVALID_DRIVE;
    // An unmapped floppy drive is an empty drive; any other unmapped letter is no drive.
    if (!drives[drive].mapped) return drive < DRIVE_C ? DOS_ERROR_NOT_READY : DOS_ERROR_INVALID_DRIVE;
    *fd = open(drives[drive].host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return *fd < 0 ? DOS_ERROR_NOT_READY : 0;
}

int dos_find_entry(int dir_fd, const std::string& name, std::string* host_name, bool* is_dir) {
    int error = 0;
    // The name as DOS writes it is the usual case and needs no listing.
    int type = entry_type(dir_fd, name.c_str(), &error);
    if (type >= 0) {
        *host_name = name;
        *is_dir = type == 1;
        return 0;
    }
    if (error != 0 && error != ENOENT) return error;
    // Of several host names that differ only in case, the first in byte order is taken,
    // so the choice does not depend on the order of the listing.
    std::string best;
    bool best_is_dir = false;
    error = dos_list_directory(dir_fd, [&](const char* listed) {
        std::string dos_name;
        if (dos_name_of_host_entry(listed, &dos_name) != 0 || dos_name != name) return false;
        if (!best.empty() && best < listed) return false;
        int entry_error = 0;
        int kind = entry_type(dir_fd, listed, &entry_error);
        if (kind >= 0) {
            best = listed;
            best_is_dir = kind == 1;
        }
        return false;
    });
    if (error != 0) return error;
    if (best.empty()) return ENOENT;
    *host_name = best;
    *is_dir = best_is_dir;
    return 0;
}

int dos_list_directory(int dir_fd, const std::function<bool(const char*)>& visit) {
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

int dos_open_directory(const DosPath& path, size_t count, int* fd, std::string* host_path) {
    int error = dos_open_root(path.drive, fd);
    if (error != 0) return error;
    *host_path = drives[path.drive].host_dir;
    for (size_t i = 0; i < count; i++) {
        std::string host_name;
        bool is_dir = false;
        error = dos_find_entry(*fd, path.names[i], &host_name, &is_dir);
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

int dos_open_entry(const DosPath& path, DosEntry* entry) {
    int error = dos_open_directory(path, path.names.size() - 1, &entry->dir_fd, &entry->host_dir);
    if (error != 0) return error;
    error = dos_find_entry(entry->dir_fd, path.names.back(), &entry->host_name, &entry->is_dir);
    entry->exists = error == 0;
    if (error == ENOENT) {
        entry->host_name = path.names.back();  // a new entry gets its DOS name
        entry->is_dir = false;
        error = 0;
    }
    if (error != 0) close(entry->dir_fd);
    return error;
}

void dos_set_current_directory(int drive, const std::vector<std::string>& names) {
    drives[drive].current = names;
}

int host_map_drive(char letter, const char* host_dir) {
    int drive = dos_drive_of_letter(letter);
    if (drive < 0 || host_dir == nullptr || host_dir[0] == 0) return -1;
    std::string dir = host_dir;
    if (dir[0] != '/') {
        char* cwd = getcwd(nullptr, 0);
        if (cwd == nullptr) return -1;
        dir = std::string(cwd) + "/" + dir;
        free(cwd);
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    drives[drive].mapped = true;
    drives[drive].host_dir = dir;
    drives[drive].current.clear();
    return 0;
}

void host_unmap_all_drives() {
    dos_close_all_files();
    for (Drive& drive : drives) drive = Drive{};
    current_drive = DRIVE_C;
    dos_reset_critical();
    dos_reset_free_space();
    dos_reset_memory();
}

int host_set_current_drive(char letter) {
    int drive = dos_drive_of_letter(letter);
    if (!dos_drive_is_mapped(drive)) return -1;
    current_drive = drive;
    return 0;
}

char host_current_drive() { return char('A' + current_drive); }

const char* host_path_of(const char* dos_path) {
    static std::string result;
    result.clear();
    DosPath path;
    if (dos_parse_path(dos_path, false, &path) != 0) return result.c_str();
    if (path.named) {
        // A name not yet there gives the host path it would be created under.
        DosEntry entry;
        if (dos_open_entry(path, &entry) != 0) return result.c_str();
        close(entry.dir_fd);
        result = entry.host_dir + "/" + entry.host_name;
    } else {
        int fd = -1;
        std::string host_dir;
        if (dos_open_directory(path, path.names.size(), &fd, &host_dir) != 0) return result.c_str();
        close(fd);
        result = host_dir;
    }
    return result.c_str();
}
