// Drives and paths. Each drive letter holds a list of media (host folders, disk images,
// floppy devices, the disks of a container), one of them in the drive; DOS paths are
// parsed here into names on the drive, and the medium in the drive finds them.
#include "platform/dos/dos_drives.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/dos_critical.h"
#include "platform/dos/dos_disk_change.h"
#include "platform/dos/dos_files.h"
#include "platform/media/dos_folder_medium.h"
#include "platform/dos/dos_free_space.h"
#include "platform/media/dos_image_medium.h"
#include "platform/dos/dos_memory.h"
#include "platform/media/dos_memory_medium.h"
#include "platform/common/dos_names.h"
#include "platform/dos/machine_control.h"
#include "platform/media/medium_kind.h"

namespace {

const size_t MAX_PATH_TEXT = 127;  // DOS takes paths of at most 128 bytes with the NUL
const int DRIVE_C = 2;

struct Drive {
    std::vector<Medium> media;  // none: the letter is not mapped
    std::vector<std::string> names;  // each medium's file or folder name, as shown
    size_t in;                  // the medium in the drive
    uint32_t changes;           // medium changes so far
    DosNames current;           // current directory, DOS names from the root
};

Drive drives[DOS_DRIVE_COUNT];
int current_drive = DRIVE_C;  // DOS starts on the hard disk

bool is_separator(char c) { return c == '\\' || c == '/'; }

// An absolute host path, without trailing slashes; "" when it cannot be made.
std::string absolute_path(const char* host_path) {
    std::string dir = host_path;
    if (dir[0] != '/') {
        char* cwd = getcwd(nullptr, 0);
        if (cwd == nullptr) return "";
        dir = std::string(cwd) + "/" + dir;
        free(cwd);
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// Appends the media of host_path to the drive's list, emptied first when fresh: the
// kind its classification gives, else a folder (one that is missing is a drive that is
// not ready). A container is as many disks as it holds, each named after its member.
int add_medium(char letter, const char* host_path, bool fresh) {
    int drive = dos_drive_of_letter(letter);
    if (drive < 0 || host_path == nullptr || host_path[0] == 0) return -1;
    std::string path = absolute_path(host_path);
    if (path.empty()) return -1;
    MediumKind kind = classify_medium(path, nullptr);
    std::vector<KindMedium> media;
    std::string reason;
    if (add_media_of_kind(path, kind == MEDIUM_NONE ? MEDIUM_FOLDER : kind, &media, &reason) != 0) return -1;
    Drive& mapped = drives[drive];
    if (fresh) {
        mapped.media.clear();
        mapped.names.clear();
        mapped.in = 0;
        mapped.current.clear();
    }
    std::string name = path.size() > 1 ? path.substr(path.rfind('/') + 1) : path;
    for (const KindMedium& m : media) {
        mapped.media.push_back(m.medium);
        mapped.names.push_back(m.member.empty() ? name : name + ":" + m.member);
    }
    return 0;
}

}  // namespace

int dos_drive_of_letter(char letter) {
    letter = dos_upper_case(letter);
    return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

int dos_current_drive_index() { return current_drive; }

bool dos_drive_is_mapped(int drive) {
    return drive >= 0 && drive < DOS_DRIVE_COUNT && !drives[drive].media.empty();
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

int dos_drive_medium(int drive, Medium* out) {
    if (drive < 0 || drive >= DOS_DRIVE_COUNT) return DOS_ERROR_INVALID_DRIVE;
    // An unmapped floppy drive is an empty drive; any other unmapped letter is no drive.
    if (drives[drive].media.empty()) return drive < DRIVE_C ? DOS_ERROR_NOT_READY : DOS_ERROR_INVALID_DRIVE;
    *out = drives[drive].media[drives[drive].in];
    return 0;
}

uint32_t dos_medium_changes(int drive) { return drives[drive].changes; }

size_t dos_drive_media_count(int drive) {
    return drive >= 0 && drive < DOS_DRIVE_COUNT ? drives[drive].media.size() : 0;
}

size_t dos_drive_medium_index(int drive) { return drives[drive].in; }

Medium dos_drive_medium_at(int drive, size_t index) { return drives[drive].media[index]; }

void dos_put_medium_in(int drive, size_t index) {
    Drive& changed = drives[drive];
    changed.in = index;
    changed.changes++;
    changed.current.clear();  // a disk put in starts at its root
}

void dos_set_current_directory(int drive, const DosNames& names) {
    drives[drive].current = names;
}

int host_map_drive(char letter, const char* host_path) { return add_medium(letter, host_path, true); }

int host_add_medium(char letter, const char* host_path) { return add_medium(letter, host_path, false); }

int host_change_medium(char letter) {
    int drive = dos_drive_of_letter(letter);
    if (!dos_drive_is_mapped(drive)) return -1;
    dos_put_medium_in(drive, (drives[drive].in + 1) % drives[drive].media.size());
    return int(drives[drive].in);
}

int host_medium_count(char letter) { return int(dos_drive_media_count(dos_drive_of_letter(letter))); }

int host_medium_in(char letter) {
    int drive = dos_drive_of_letter(letter);
    return dos_drive_is_mapped(drive) ? int(drives[drive].in) : -1;
}

const char* host_medium_name(char letter, int index) {
    int drive = dos_drive_of_letter(letter);
    if (index < 0 || size_t(index) >= dos_drive_media_count(drive)) return "";
    return drives[drive].names[size_t(index)].c_str();
}

void host_unmap_all_drives() {
    dos_close_all_files();
    for (Drive& drive : drives) drive = Drive{};
    folder_medium_reset();
    image_medium_reset();
    memory_medium_reset();
    dos_reset_disk_change();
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

// An empty floppy drive may be where the program starts: it finds the drive not ready
// until a disk is put in.
int host_set_start_drive(char letter) {
    int drive = dos_drive_of_letter(letter);
    if (drive < 0 || drive >= DRIVE_C) return host_set_current_drive(letter);
    current_drive = drive;
    return 0;
}

char host_current_drive() { return char('A' + current_drive); }

const char* host_path_of(const char* dos_path) {
    static std::string result;
    result.clear();
    DosPath path;
    Medium medium;
    if (dos_parse_path(dos_path, false, &path) != 0 || dos_drive_medium(path.drive, &medium) != 0 ||
        medium.ops != &folder_medium_ops)
        return result.c_str();
    MediumEntry entry;
    if (!path.named && (medium.ops->look_up(medium.id, path.names, &entry) != 0 || !entry.is_dir))
        return result.c_str();
    // A name not yet there gives the host path it would be created under.
    if (folder_host_path(medium.id, path.names, &result) != 0) result.clear();
    return result.c_str();
}
