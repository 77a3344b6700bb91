// Directories: make, change, and find the first entry that matches a path. DOS keeps
// a current directory for every drive; changing it on another drive leaves the
// current drive alone.
#include <cerrno>

#include "platform/dos/dos.h"
#include "platform/dos/dos_created_files.h"
#include "platform/dos/dos_critical.h"
#include "platform/dos/dos_disk_change.h"
#include "platform/dos/dos_drives.h"
#include "platform/common/dos_names.h"
#include "platform/dos/machine_control.h"

namespace {

// Whether the directory at names can be entered: the errors of listing it.
int enter_directory(const Medium& medium, const DosNames& names) {
    return medium.ops->list(medium.id, names, [](const std::string&, bool) { return true; });
}

// True when some entry of the directory at names matches the pattern. Only entries DOS
// can show count: valid 8.3 names of files and directories, no links or devices. A
// directory below the root also holds "." and "..", as on a DOS disk.
int find_match(const Medium& medium, const DosNames& names, bool* found) {
    *found = false;
    const std::string& pattern = names.back();
    DosNames parent(names.begin(), names.end() - 1);
    if (!parent.empty() && dos_name_matches(pattern, ".")) {
        int error = enter_directory(medium, parent);
        *found = error == 0;
        return error;
    }
    if (pattern.find_first_of("*?") == std::string::npos) {
        MediumEntry entry;
        int error = medium.ops->look_up(medium.id, names, &entry);
        *found = error == 0 && entry.exists;
        return error;
    }
    return medium.ops->list(medium.id, parent, [&](const std::string& name, bool) {
        *found = dos_name_matches(pattern, name);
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
            Medium medium;
            int failure = dos_drive_medium(path.drive, &medium);
            if (failure != 0) return failure;
            failure = medium.ops->make_directory(medium.id, path.names);
            if (failure == 0) created_folders_made(medium, path.names);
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
            Medium medium;
            int failure = dos_drive_medium(path.drive, &medium);
            if (failure != 0) return failure;
            return enter_directory(medium, path.names);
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
            Medium medium;
            int failure = dos_medium_for(path.drive, path.names, [&](const Medium& candidate) {
                bool matched = false;
                return find_match(candidate, path.names, &matched) == 0 && matched;
            }, &medium);
            if (failure != 0) return failure;
            return find_match(medium, path.names, &found);
        });
    }
    if (error == 0 && !found) return 18;  // no more files
    return dos_error_number(error);
}
