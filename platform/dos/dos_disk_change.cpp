// Changing disks. A drive with several media behaves as a floppy drive with a box of
// disks beside it. By hand, the next disk goes in. Automatically, when the program opens
// or looks for a name that the disk in the drive does not have and another disk of the
// list has, that disk goes in first (the first after the current one in list order) and
// a line on standard error says so; the program then finds its file, as if the user had
// put in the disk it asked for at its last prompt.
//
// No disk is taken out from under a file in use (see dos_drive_in_use): a file left open
// across a key read, as the installer leaves its form file open on disk 1, does not hold
// the disk in; reads through it fail with a general failure once the disk is out.
#include "platform/dos/dos_disk_change.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/common/dos_names.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/machine_control.h"

namespace {

bool auto_change = true;

// "A: disk2.img (2 of 3)" for the medium in the drive.
std::string medium_text(int drive) {
    char letter = char('A' + drive);
    size_t in = dos_drive_medium_index(drive);
    return std::string(1, letter) + ": " + host_medium_name(letter, int(in)) + " (" +
           std::to_string(in + 1) + " of " + std::to_string(dos_drive_media_count(drive)) + ")";
}

std::string path_text(const DosNames& names) {
    std::string text;
    for (const std::string& name : names) text += "\\" + name;
    return text;
}

}  // namespace

int dos_medium_for(int drive, const DosNames& names, const MediumHolds& holds, Medium* out) {
    int error = dos_drive_medium(drive, out);
    if (error != 0 || dos_drive_in_use(drive)) return error;
    out->ops->look_again(out->id);
    size_t count = dos_drive_media_count(drive);
    if (!auto_change || count < 2 || holds(*out)) return 0;
    size_t in = dos_drive_medium_index(drive);
    for (size_t step = 1; step < count; step++) {
        size_t index = (in + step) % count;
        Medium other = dos_drive_medium_at(drive, index);
        if (!holds(other)) continue;
        dos_put_medium_in(drive, index);
        *out = other;
        std::fprintf(stderr, "disk change: %s put in, it holds %s\n", medium_text(drive).c_str(),
                     path_text(names).c_str());
        return 0;
    }
    return 0;
}

int host_put_medium_in(char letter, int index) {
    int drive = dos_drive_of_letter(letter);
    if (drive < 0 || index < 0 || size_t(index) >= dos_drive_media_count(drive)) return -1;
    dos_put_medium_in(drive, size_t(index));
    std::fprintf(stderr, "disk change: %s put in\n", medium_text(drive).c_str());
    return 0;
}

// A container brings several disks: the first of them goes in.
int host_insert_medium(char letter, const char* host_path) {
    int first_added = host_medium_count(letter);
    if (host_add_medium(letter, host_path) != 0) return -1;
    return host_put_medium_in(letter, first_added);
}

int host_medium_holding(char letter, const char* name) {
    std::string dos_name;
    int drive = dos_drive_of_letter(letter);
    if (drive < 0 || dos_normalize_name(name, std::strlen(name), false, &dos_name) != 0) return -1;
    for (size_t index = 0; index < dos_drive_media_count(drive); index++) {
        Medium medium = dos_drive_medium_at(drive, index);
        MediumEntry entry{};
        if (medium.ops->look_up(medium.id, {dos_name}, &entry) == 0 && entry.exists && !entry.is_dir)
            return int(index);
    }
    return -1;
}

void dos_reset_disk_change() { auto_change = true; }

void host_set_auto_swap(int on) { auto_change = on != 0; }

int host_change_media() {
    int changed = 0;
    for (int drive = 0; drive < DOS_DRIVE_COUNT; drive++) {
        if (dos_drive_media_count(drive) < 2) continue;
        host_change_medium(char('A' + drive));
        std::fprintf(stderr, "disk change: %s put in\n", medium_text(drive).c_str());
        changed++;
    }
    return changed;
}
