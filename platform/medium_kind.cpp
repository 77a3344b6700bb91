// The media a drive can hold, one line each in the table below, tried in order: the
// first whose test takes the path decides its kind. A kind recognised by its contents
// (a compressed image, a container, another sector format) goes before the raw image,
// which takes every other regular file.
#include "platform/medium_kind.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_folder_medium.h"
#include "platform/dos_image_medium.h"
#include "platform/fat_volume.h"

namespace {

struct KindEntry {
    MediumKind kind;
    bool (*takes)(const std::string& path, const struct stat& info);
    // Why the medium's files cannot be read, or "" when they can.
    std::string (*unreadable)(const std::string& path);
    Medium (*add)(const std::string& path);
};

bool is_folder(const std::string&, const struct stat& info) { return S_ISDIR(info.st_mode); }
bool is_device(const std::string&, const struct stat& info) { return S_ISBLK(info.st_mode); }
bool is_file(const std::string&, const struct stat& info) { return S_ISREG(info.st_mode); }

std::string folder_unreadable(const std::string& path) {
    return access(path.c_str(), R_OK | X_OK) != 0 && errno == EACCES ? "permission denied" : "";
}

// The FAT reader's verdict on the boot sector and the first FAT.
std::string fat_unreadable(const std::string& path) {
    FatVolume volume;
    errno = 0;
    int result = fat_open(&volume, path.c_str());
    int open_error = errno;
    fat_close(&volume);
    switch (result) {
    case 0: return "";
    case FAT_NOT_READY:
        return open_error == EACCES ? "permission denied" : "not ready: it cannot be opened or holds no disk";
    case FAT_UNKNOWN_MEDIA: return "not a FAT12/FAT16 image: its boot sector makes no sense";
    case FAT_SECTOR_NOT_FOUND: return "not a FAT12/FAT16 image: it ends before its FAT";
    default: return "cannot be read";
    }
}

Medium add_folder(const std::string& path) { return {&folder_medium_ops, folder_medium_add(path)}; }
Medium add_device(const std::string& path) { return {&image_medium_ops, image_medium_add(path, true)}; }
Medium add_image(const std::string& path) { return {&image_medium_ops, image_medium_add(path, false)}; }

const KindEntry KINDS[] = {
    {MEDIUM_FOLDER, is_folder, folder_unreadable, add_folder},
    {MEDIUM_DEVICE, is_device, fat_unreadable, add_device},
    {MEDIUM_FAT_IMAGE, is_file, fat_unreadable, add_image},
};

}  // namespace

MediumKind classify_medium(const std::string& host_path, std::string* reason) {
    struct stat info;
    if (stat(host_path.c_str(), &info) != 0) {
        if (reason) *reason = errno == ENOENT ? "no such file or folder" : "cannot be looked at";
        return MEDIUM_NONE;
    }
    for (const KindEntry& k : KINDS)
        if (k.takes(host_path, info)) {
            if (reason) *reason = k.unreadable(host_path);
            return k.kind;
        }
    if (reason) *reason = "not a folder, a disk image or a floppy device";
    return MEDIUM_NONE;
}

Medium add_medium_of_kind(const std::string& host_path, MediumKind kind) {
    for (const KindEntry& k : KINDS)
        if (k.kind == kind) return k.add(host_path);
    return {nullptr, -1};
}
