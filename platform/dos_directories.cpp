// Directories: make, change, and find the first entry that matches a path. DOS keeps
// a current directory for every drive; changing it on another drive leaves the
// current drive alone.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos.h"
#include "platform/dos_critical.h"
#include "platform/dos_drives.h"
#include "platform/dos_names.h"
#include "platform/host.h"

namespace {

// True when some entry of the open directory matches the pattern. Only entries DOS can
// show count: valid 8.3 names of files and directories, no links or devices. A
// directory below the root also holds "." and "..", as on a DOS disk.
int find_match(int dir_fd, const std::string& pattern, bool below_root, bool* found) {
    *found = false;
    if (below_root && dos_name_matches(pattern, ".")) {
        *found = true;
        return 0;
    }
    if (pattern.find_first_of("*?") == std::string::npos) {
        std::string host_name;
        bool is_dir = false;
        int error = dos_find_entry(dir_fd, pattern, &host_name, &is_dir);
        *found = error == 0;
        return error == ENOENT ? 0 : error;
    }
    return dos_list_directory(dir_fd, [&](const char* host_name) {
        std::string name;
        if (dos_name_of_host_entry(host_name, &name) != 0 || !dos_name_matches(pattern, name)) return false;
        struct stat info;
        if (fstatat(dir_fd, host_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
        *found = S_ISDIR(info.st_mode) || S_ISREG(info.st_mode);
        return *found;
    });
}

}  // namespace

int dos_make_directory(const char* text) {
    DosPath path;
    int error = dos_parse_path(text, false, &path);
    if (error == 0 && !path.named) error = EEXIST;
    if (error == 0) {
        error = dos_drive_call(path.drive, HOST_OP_MKDIR, [&] {
            DosEntry entry;
            int failure = dos_open_entry(path, &entry);
            if (failure != 0) return failure;
            // DOS refuses a name already taken, in any case, by a file or a directory.
            if (entry.exists) {
                failure = EEXIST;
            } else if (mkdirat(entry.dir_fd, entry.host_name.c_str(), 0777) != 0) {
                failure = errno;
            }
            close(entry.dir_fd);
            return failure;
        });
    }
    return dos_error_number(error);
}

int dos_change_directory(const char* text) {
    DosPath path;
    int error = dos_parse_path(text, false, &path);
    if (error == 0) {
        error = dos_drive_call(path.drive, HOST_OP_CHDIR, [&] {
            int dir_fd = -1;
            std::string host_dir;
            int failure = dos_open_directory(path, path.names.size(), &dir_fd, &host_dir);
            if (failure == 0) close(dir_fd);
            return failure;
        });
    }
    if (error == 0) dos_set_current_directory(path.drive, path.names);
    return dos_error_number(error);
}

int dos_find_first(const char* text) {
    DosPath path;
    int error = dos_parse_path(text, true, &path);
    if (error == 0 && !path.named) error = ENOENT;
    bool found = false;
    if (error == 0) {
        error = dos_drive_call(path.drive, HOST_OP_FIND, [&] {
            int dir_fd = -1;
            std::string host_dir;
            size_t parents = path.names.size() - 1;
            int failure = dos_open_directory(path, parents, &dir_fd, &host_dir);
            if (failure != 0) return failure;
            failure = find_match(dir_fd, path.names.back(), parents > 0, &found);
            close(dir_fd);
            return failure;
        });
    }
    if (error == 0 && !found) return 18;  // no more files
    return dos_error_number(error);
}
