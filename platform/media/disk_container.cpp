// Containers through libarchive, with the archive formats and compression filters that
// are built into the library (none that would run an outside program). Every member is
// read in one pass, since several formats (7z, compressed tar) can only be read in
// order.
#include "platform/media/disk_container.h"

#include "disk_set/disk_set_format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/media/compressed_stream.h"
#include "platform/media/disk_file_names.h"
#include "platform/media/disk_image.h"
#include "platform/media/libarchive_calls.h"
#include "platform/common/natural_order.h"

namespace {

constexpr size_t CHUNK = 65536;

const LibarchiveCalls* la;  // the library's calls, loaded by the first reader

std::string error_of(archive* a) {
    const char* text = la->error_string(a);
    return text ? text : "damaged archive";
}

// A reader with the formats and filters above; nullptr when the library cannot be
// loaded (*reason says why).
archive* new_reader(std::string* reason) {
    if (!(la = libarchive_calls(reason))) return nullptr;
    archive* a = la->read_new();
    la->read_support_filter_gzip(a);
    la->read_support_filter_bzip2(a);
    la->read_support_filter_xz(a);
    la->read_support_format_zip(a);
    la->read_support_format_7zip(a);
    la->read_support_format_tar(a);
    la->read_support_format_rar(a);
    la->read_support_format_rar5(a);
    return a;
}

// The stored path with '/' between its parts and no "." parts; false for a path that
// could lead outside the container (absolute, a drive letter, a ".." part) or is empty.
bool safe_name(const std::string& stored, std::string* name) {
    std::string path = stored;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || path[0] == '/' || (path.size() >= 2 && path[1] == ':')) return false;
    name->clear();
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = std::min(path.find('/', at), path.size());
        std::string part = path.substr(at, end - at);
        if (part == "..") return false;
        if (!part.empty() && part != ".") *name += (name->empty() ? "" : "/") + part;
        at = end + 1;
    }
    return !name->empty();
}

int read_member(archive* a, const std::string& name, uint64_t* total, ContainerMember* member,
                std::string* reason) {
    std::vector<uint8_t> bytes;
    uint8_t chunk[CHUNK];
    for (;;) {
        la_ssize_t got = la->read_data(a, chunk, sizeof chunk);
        if (got == 0) break;
        if (got < 0) {
            *reason = name + ": " + error_of(a);
            return CONTAINER_DAMAGED;
        }
        *total += uint64_t(got);
        if (*total > CONTAINER_MAX_BYTES || bytes.size() + size_t(got) > DISK_IMAGE_MAX_BYTES) {
            *reason = name + ": more than " +
                      std::to_string((*total > CONTAINER_MAX_BYTES ? CONTAINER_MAX_BYTES
                                                                    : DISK_IMAGE_MAX_BYTES) >> 20) +
                      " MB unpacked";
            return CONTAINER_DAMAGED;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    *member = ContainerMember{name, std::make_shared<const std::vector<uint8_t>>(std::move(bytes))};
    return 0;
}

// A reader that failed before any member: bytes of no archive format, unless they are a
// compressed stream (then a damaged one, or a compressed file that is no archive).
int first_failure(archive* a, const uint8_t* head, size_t size, std::string* reason) {
    *reason = error_of(a);
    return la->format(a) == 0 && compression_of(head, size) == nullptr ? CONTAINER_NOT_ARCHIVE
                                                                          : CONTAINER_DAMAGED;
}

// What a member that is neither a file nor a folder is, for the note that passes it over.
const char* other_member_kind(mode_t type) {
    switch (type) {
    case AE_IFLNK: return "a symbolic link";
    case AE_IFCHR: case AE_IFBLK: return "a device";
    case AE_IFIFO: return "a FIFO";
    case AE_IFSOCK: return "a socket";
    default: return "no file";
    }
}

const ContainerMember* member_named(const std::vector<ContainerMember>& members, const std::string& name) {
    for (const ContainerMember& m : members)
        if (m.name == name) return &m;
    return nullptr;
}

// A hard link is the bytes of the member it links to, which comes before it.
int link_member(const std::vector<ContainerMember>& members, const std::string& name, const char* target,
                ContainerMember* member, std::string* reason) {
    std::string target_name;
    const ContainerMember* linked = safe_name(target, &target_name) ? member_named(members, target_name) : nullptr;
    if (linked == nullptr) {
        *reason = name + ": a hard link to " + target + ", which the container does not hold before it";
        return CONTAINER_DAMAGED;
    }
    *member = ContainerMember{name, linked->bytes};
    return 0;
}

// Reads every regular member (and hard link) of an opened reader. Folders are passed
// over, other kinds of members with a note.
int read_members(archive* a, const uint8_t* head, size_t size, std::vector<ContainerMember>* members,
                 std::vector<std::string>* notes, std::string* reason) {
    members->clear();
    uint64_t total = 0;
    bool first = true;
    for (;;) {
        archive_entry* entry = nullptr;
        int status = la->read_next_header(a, &entry);
        if (status == ARCHIVE_EOF) return 0;
        if (status < ARCHIVE_WARN) {
            if (first) return first_failure(a, head, size, reason);
            *reason = error_of(a);
            return CONTAINER_DAMAGED;
        }
        first = false;
        // A folder entry ("./" of a tar made of ".") names nothing that is read.
        mode_t type = la->entry_filetype(entry);
        const char* link = la->entry_hardlink(entry);
        if (type == AE_IFDIR && link == nullptr) continue;
        const char* stored = la->entry_pathname(entry);
        std::string name;
        if (stored == nullptr || !safe_name(stored, &name)) {
            *reason = std::string(stored ? stored : "(no name)") + ": a path outside the container";
            return CONTAINER_DAMAGED;
        }
        if (type != AE_IFREG && link == nullptr) {
            if (notes) notes->push_back(name + ": " + other_member_kind(type) + ", passed over");
            continue;
        }
        if (member_named(*members, name) != nullptr) {
            *reason = name + ": two members of this name";
            return CONTAINER_DAMAGED;
        }
        if (la->entry_is_encrypted(entry)) {
            *reason = name + ": encrypted";
            return CONTAINER_DAMAGED;
        }
        ContainerMember member;
        int result = link ? link_member(*members, name, link, &member, reason)
                          : read_member(a, name, &total, &member, reason);
        if (result != 0) return result;
        members->push_back(member);
    }
}

// Opening reads the start and chooses the filters and the format; head: the first bytes.
int read_with(archive* a, int opened, const uint8_t* head, size_t size,
              std::vector<ContainerMember>* members, std::vector<std::string>* notes, std::string* reason) {
    int result = opened == ARCHIVE_OK ? read_members(a, head, size, members, notes, reason)
                                      : first_failure(a, head, size, reason);
    la->read_free(a);
    if (result != 0) members->clear();
    return result;
}

std::string base_name(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Source.NNN: a disk of the set.
bool is_source_file(const std::string& path) { return source_disk_number(base_name(path)) != 0; }

bool inside(const std::string& path, const std::string& folder) {
    return folder.empty() || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

// The set's files: the folders holding a Source.NNN, each one disk of the files under
// it (a folder inside another disk's folder belongs to that disk).
int classify_set(const std::vector<ContainerMember>& members, ContainerContent* content,
                 std::string* reason) {
    std::vector<std::string> folders;
    for (const ContainerMember& member : members)
        if (is_source_file(member.name)) folders.push_back(folder_of(member.name));
    if (folders.empty()) {
        *reason = "holds no disk images and no Source.NNN files";
        return CONTAINER_DAMAGED;
    }
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    std::vector<std::string> disks;
    for (const std::string& folder : folders)
        if (std::none_of(disks.begin(), disks.end(), [&](const std::string& d) { return inside(folder, d); }))
            disks.push_back(folder);
    std::sort(disks.begin(), disks.end(), natural_less);
    content->kind = CONTAINER_SET_FILES;
    for (const std::string& folder : disks) {
        ContainerDisk disk{folder, nullptr, nullptr, "", {}};
        for (const ContainerMember& member : members)
            if (inside(member.name, folder))
                disk.files.push_back({folder.empty() ? member.name : member.name.substr(folder.size() + 1),
                                      member.bytes});
        content->disks.push_back(disk);
    }
    return 0;
}

}  // namespace

int container_read_file(const std::string& host_path, std::vector<ContainerMember>* members,
                        std::string* reason, std::vector<std::string>* notes) {
    members->clear();
    int fd = open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *reason = fd < 0 ? std::strerror(errno) : "not a regular file";
        if (fd >= 0) close(fd);
        return CONTAINER_UNREADABLE;
    }
    uint8_t head[8] = {};
    ssize_t got = pread(fd, head, sizeof head, 0);
    archive* a = new_reader(reason);
    if (!a) {
        close(fd);
        return CONTAINER_UNREADABLE;
    }
    int result = read_with(a, la->read_open_fd(a, fd, CHUNK), head, got > 0 ? size_t(got) : 0,
                           members, notes, reason);
    close(fd);
    return result;
}

int container_read_memory(const uint8_t* data, size_t size, std::vector<ContainerMember>* members,
                          std::string* reason, std::vector<std::string>* notes) {
    members->clear();
    archive* a = new_reader(reason);
    if (!a) return CONTAINER_UNREADABLE;
    return read_with(a, la->read_open_memory(a, data, size), data, size, members, notes, reason);
}

bool container_is_compressed_tar(const std::string& host_path) {
    // Without the library nothing is a container here; reading it as one says why.
    std::string why;
    if (!(la = libarchive_calls(&why))) return false;
    archive* a = la->read_new();
    la->read_support_filter_gzip(a);
    la->read_support_filter_bzip2(a);
    la->read_support_filter_xz(a);
    la->read_support_format_tar(a);
    // A first member: zeros (an empty tar's end) make no container.
    archive_entry* entry = nullptr;
    int first = la->read_open_filename(a, host_path.c_str(), CHUNK) == ARCHIVE_OK
                    ? la->read_next_header(a, &entry)
                    : ARCHIVE_FATAL;
    bool tar = (first == ARCHIVE_OK || first == ARCHIVE_WARN) && la->filter_count(a) > 1;
    la->read_free(a);
    return tar;
}

int container_classify(const std::vector<ContainerMember>& members, ContainerContent* content,
                       std::string* reason) {
    *content = ContainerContent{CONTAINER_IMAGES, {}};
    // What the images take besides the members: those unpacked or converted.
    uint64_t unpacked = 0;
    for (const ContainerMember& member : members) {
        DiskImage image;
        std::string why;
        int result = disk_image_load_shared(member.bytes, &image, &why);
        if (result == 0 && image.bytes != member.bytes) unpacked += image.bytes->size();
        if (unpacked > CONTAINER_MAX_BYTES) {
            *reason = member.name + ": the disks are more than " + std::to_string(CONTAINER_MAX_BYTES >> 20) +
                      " MB once unpacked";
            *content = ContainerContent{CONTAINER_IMAGES, {}};
            return CONTAINER_DAMAGED;
        }
        if (result == 0) {
            content->disks.push_back({member.name, image.bytes, image.bad, image.format, {}});
        } else if (result != DISK_IMAGE_NOT_IMAGE || has_image_name(member.name)) {
            *reason = member.name + ": " + why;
            return CONTAINER_DAMAGED;
        }
    }
    if (content->disks.empty()) return classify_set(members, content, reason);
    std::sort(content->disks.begin(), content->disks.end(),
              [](const ContainerDisk& a, const ContainerDisk& b) { return natural_less(a.name, b.name); });
    return 0;
}
