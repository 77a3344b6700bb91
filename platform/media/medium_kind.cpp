// The media a drive can hold, one line each in the table below, tried in order: the
// first whose test takes the path decides its kind. A regular file is read once for
// what it holds (a raw image is only opened, being read from its file later), and what
// was read serves the classification and the media made of it while the file stays as
// it was.
#include "platform/media/medium_kind.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/media/compressed_stream.h"
#include "platform/media/disk_container.h"
#include "platform/media/disk_image.h"
#include "platform/media/dos_folder_medium.h"
#include "platform/media/dos_image_medium.h"
#include "platform/media/dos_memory_medium.h"
#include "platform/media/fat_volume.h"

namespace {

struct KindEntry {
    MediumKind kind;
    bool (*takes)(const std::string& path, const struct stat& info);
    // Why the medium's files cannot be read, or "" when they can.
    std::string (*unreadable)(const std::string& path, const struct stat& info);
    int (*add)(const std::string& path, const struct stat& info, std::vector<KindMedium>* media,
               std::string* reason);
    bool held_unreadable;  // a drive holds it all the same (drive_holds_unreadable)
};

// What a regular file holds.
struct FileContent {
    std::string path;
    struct stat info;  // the file when it was read: one changed since is read again
    MediumKind kind;   // MEDIUM_FAT_IMAGE (the FAT reader reads it from its file),
                       // MEDIUM_PACKED_IMAGE or MEDIUM_CONTAINER
    std::string reason;        // a packed image's or a container's fault
    DiskImage image;           // a packed image as a raw one
    ContainerContent content;  // a container's disks
    std::vector<std::string> notes;  // a container's members passed over
};

FileContent last_read;

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool starts_compressed(const std::string& path) {
    uint8_t head[8] = {};
    size_t got = 0;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        got = std::fread(head, 1, sizeof head, file);
        std::fclose(file);
    }
    return compression_of(head, got) != nullptr;
}

bool opens_as_fat(const std::string& path) {
    FatVolume volume;
    int result = fat_open(&volume, path.c_str());
    fat_close(&volume);
    return result == 0;
}

// A container's disks, or its fault; false for a file that is no container.
bool read_container(const std::string& path, FileContent* c) {
    std::vector<ContainerMember> members;
    c->reason.clear();
    int result = container_read_file(path, &members, &c->reason, &c->notes);
    if (result == CONTAINER_NOT_ARCHIVE || result == CONTAINER_UNREADABLE) return false;
    c->kind = MEDIUM_CONTAINER;
    if (result == 0 && container_classify(members, &c->content, &c->reason) != 0) c->content = {};
    return true;
}

// A raw image is whatever the FAT reader opens, or any file of none of the other kinds.
const FileContent& content_of(const std::string& path, const struct stat& info) {
    // The same file (device, inode, size, time), however its path is written.
    if (same_file(last_read.info, info)) return last_read;
    last_read = FileContent{path, info, MEDIUM_FAT_IMAGE, "", {}, {}, {}};
    bool compressed = starts_compressed(path);
    if (!compressed && opens_as_fat(path)) return last_read;
    // A compressed tar is a container, whatever it unpacks to.
    if (uint64_t(info.st_size) <= DISK_IMAGE_MAX_BYTES && !(compressed && container_is_compressed_tar(path))) {
        int result = disk_image_load_file(path, &last_read.image, &last_read.reason);
        if (result == 0 || result == DISK_IMAGE_DAMAGED) {
            last_read.kind = MEDIUM_PACKED_IMAGE;
            return last_read;
        }
    }
    if (!read_container(path, &last_read)) last_read.reason.clear();
    return last_read;
}

std::string base_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

bool is_folder(const std::string&, const struct stat& info) { return S_ISDIR(info.st_mode); }
bool is_device(const std::string&, const struct stat& info) { return S_ISBLK(info.st_mode); }
bool is_file(const std::string&, const struct stat& info) { return S_ISREG(info.st_mode); }
bool is_packed(const std::string& path, const struct stat& info) {
    return S_ISREG(info.st_mode) && content_of(path, info).kind == MEDIUM_PACKED_IMAGE;
}
bool is_container(const std::string& path, const struct stat& info) {
    return S_ISREG(info.st_mode) && content_of(path, info).kind == MEDIUM_CONTAINER;
}

std::string folder_unreadable(const std::string& path, const struct stat&) {
    return access(path.c_str(), R_OK | X_OK) != 0 && errno == EACCES ? "permission denied" : "";
}

// The FAT reader's verdict on the boot sector and the first FAT.
std::string fat_unreadable(const std::string& path, const struct stat&) {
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

std::string content_unreadable(const std::string& path, const struct stat& info) {
    return content_of(path, info).reason;
}

int add_one(const Medium& medium, std::vector<KindMedium>* media) {
    media->push_back({medium, ""});
    return 0;
}
int add_folder(const std::string& path, const struct stat&, std::vector<KindMedium>* media, std::string*) {
    return add_one({&folder_medium_ops, folder_medium_add(path)}, media);
}
int add_device(const std::string& path, const struct stat&, std::vector<KindMedium>* media, std::string*) {
    return add_one({&image_medium_ops, image_medium_add(path, true)}, media);
}
int add_image(const std::string& path, const struct stat&, std::vector<KindMedium>* media, std::string*) {
    return add_one({&image_medium_ops, image_medium_add(path, false)}, media);
}

int add_packed(const std::string& path, const struct stat& info, std::vector<KindMedium>* media,
               std::string* reason) {
    const FileContent& c = content_of(path, info);
    if (c.kind != MEDIUM_PACKED_IMAGE || !c.reason.empty()) {
        *reason = c.reason.empty() ? "no longer a disk image" : c.reason;
        return 2;
    }
    return add_one({&image_medium_ops, image_medium_add_bytes(base_name(path), c.image.bytes, c.image.bad)}, media);
}

// Each disk of the container: an image's bytes, or a set's files in memory.
int add_container(const std::string& path, const struct stat& info, std::vector<KindMedium>* media,
                  std::string* reason) {
    const FileContent& c = content_of(path, info);
    if (c.kind != MEDIUM_CONTAINER || !c.reason.empty()) {
        *reason = c.reason.empty() ? "no longer a container of disks" : c.reason;
        return 2;
    }
    for (const ContainerDisk& disk : c.content.disks) {
        Medium medium = c.content.kind == CONTAINER_IMAGES
                            ? Medium{&image_medium_ops,
                                     image_medium_add_bytes(base_name(path) + ":" + disk.name, disk.image,
                                                            disk.bad)}
                            : Medium{&memory_medium_ops, memory_medium_add(disk.files)};
        media->push_back({medium, disk.name});
    }
    return 0;
}

// Content kinds go before the raw image, which takes every other regular file.
const KindEntry KINDS[] = {
    {MEDIUM_FOLDER, is_folder, folder_unreadable, add_folder, true},
    {MEDIUM_DEVICE, is_device, fat_unreadable, add_device, true},
    {MEDIUM_PACKED_IMAGE, is_packed, content_unreadable, add_packed, false},
    {MEDIUM_CONTAINER, is_container, content_unreadable, add_container, false},
    {MEDIUM_FAT_IMAGE, is_file, fat_unreadable, add_image, true},
};

const KindEntry* entry_of(MediumKind kind) {
    for (const KindEntry& k : KINDS)
        if (k.kind == kind) return &k;
    return nullptr;
}

}  // namespace

MediumKind classify_medium(const std::string& host_path, std::string* reason) {
    struct stat info;
    if (stat(host_path.c_str(), &info) != 0) {
        if (reason) *reason = errno == ENOENT ? "no such file or folder" : "cannot be looked at";
        return MEDIUM_NONE;
    }
    for (const KindEntry& k : KINDS)
        if (k.takes(host_path, info)) {
            if (reason) *reason = k.unreadable(host_path, info);
            return k.kind;
        }
    if (reason) *reason = "not a folder, a disk image or a floppy device";
    return MEDIUM_NONE;
}

std::vector<std::string> medium_notes(const std::string& host_path) {
    struct stat info;
    if (stat(host_path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return content_of(host_path, info).notes;
}

bool drive_holds_unreadable(MediumKind kind) {
    const KindEntry* k = entry_of(kind);
    return k && k->held_unreadable;
}

int add_media_of_kind(const std::string& host_path, MediumKind kind, std::vector<KindMedium>* media,
                      std::string* reason) {
    const KindEntry* k = entry_of(kind);
    if (k == nullptr) {
        *reason = "not a folder, a disk image or a floppy device";
        return 2;
    }
    // A folder that is missing is still added: its drive is not ready.
    struct stat info = {};
    stat(host_path.c_str(), &info);
    return k->add(host_path, info, media, reason);
}

// What a path that is neither a regular file nor a block device is, by its type.
static const struct {
    mode_t type;
    const char* text;
} OTHER_FILE_TYPES[] = {
    {S_IFDIR, "a folder"},
    {S_IFIFO, "a FIFO, not a file or a block device"},
    {S_IFSOCK, "a socket, not a file or a block device"},
    {S_IFCHR, "a character device, not a file or a block device"},
};

std::string input_file_problem(const std::string& host_path) {
    struct stat info;
    if (stat(host_path.c_str(), &info) != 0)
        return errno == ENOENT ? "no such file or folder" : "cannot be looked at";
    if (S_ISREG(info.st_mode) || S_ISBLK(info.st_mode)) return "";
    for (const auto& t : OTHER_FILE_TYPES)
        if ((info.st_mode & S_IFMT) == t.type) return t.text;
    return "not a file or a block device";
}
