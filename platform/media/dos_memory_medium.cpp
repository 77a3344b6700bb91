// The in-memory medium: each medium is a tree of nodes made once from its files' paths,
// each node named by its DOS form; a file's bytes are shared with whoever gave them.
#include "platform/media/dos_memory_medium.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "platform/common/dos_errors.h"
#include "platform/common/dos_names.h"
#include "platform/media/dos_write_protected.h"

namespace {

struct Node {
    bool is_dir;
    std::shared_ptr<const std::vector<uint8_t>> bytes;  // a file's
    std::map<std::string, size_t> children;             // DOS name to node, a directory's
};

struct Disk {
    std::vector<Node> nodes;  // nodes[0] is the root
};

struct OpenFile {
    bool open;
    int medium;
    std::shared_ptr<const std::vector<uint8_t>> bytes;
};

std::vector<Disk> disks;
std::vector<OpenFile> files;

// The node at names (no names: the root): 0, ENOENT (the last name is missing) or
// ENOTDIR (one on the way is missing or a file).
int find(int medium, const DosNames& names, const Node** out) {
    if (medium < 0 || size_t(medium) >= disks.size()) return DOS_ERROR_NOT_READY;
    const Disk& disk = disks[size_t(medium)];
    size_t at = 0;
    for (size_t i = 0; i < names.size(); i++) {
        const Node& node = disk.nodes[at];
        if (!node.is_dir) return ENOTDIR;
        auto found = node.children.find(names[i]);
        if (found == node.children.end()) return i + 1 == names.size() ? ENOENT : ENOTDIR;
        at = found->second;
    }
    *out = &disk.nodes[at];
    return 0;
}

OpenFile* file_of(int medium, int file) {
    if (file < 0 || size_t(file) >= files.size() || !files[size_t(file)].open ||
        files[size_t(file)].medium != medium)
        return nullptr;
    return &files[size_t(file)];
}

int look_up(int medium, const DosNames& names, MediumEntry* out) {
    const Node* node = nullptr;
    int error = find(medium, names, &node);
    if (error == ENOENT) {
        *out = MediumEntry{false, false};
        return 0;
    }
    if (error == 0) *out = MediumEntry{true, node->is_dir};
    return error;
}

int open_file(int medium, const DosNames& names, int* file) {
    const Node* node = nullptr;
    int error = find(medium, names, &node);
    if (error != 0) return error;
    if (node->is_dir) return EACCES;
    size_t slot = 0;
    while (slot < files.size() && files[slot].open) slot++;
    if (slot == files.size()) files.emplace_back();
    files[slot] = OpenFile{true, medium, node->bytes};
    *file = int(slot);
    return 0;
}

// Writes are refused as on a write-protected floppy (dos_write_protected.h).
int create_file(int medium, const DosNames& names, int*, int64_t*) {
    return write_protected_create(look_up, medium, names);
}
int make_directory(int medium, const DosNames& names) {
    return write_protected_make_directory(look_up, medium, names);
}
int remove_file(int medium, const DosNames& names, int64_t*) {
    return write_protected_remove(look_up, medium, names);
}
int write_file(int, int, int64_t, const uint8_t*, uint32_t, uint32_t* moved) {
    return write_protected_write(moved);
}

int read_file(int medium, int file, int64_t position, uint8_t* dest, uint32_t count, uint32_t* moved) {
    *moved = 0;
    OpenFile* open = file_of(medium, file);
    if (open == nullptr) return EBADF;
    int64_t size = int64_t(open->bytes->size());
    if (position < 0 || position >= size) return 0;
    *moved = uint32_t(std::min<int64_t>(count, size - position));
    std::memcpy(dest, open->bytes->data() + position, *moved);
    return 0;
}

int file_size(int medium, int file, int64_t* size) {
    OpenFile* open = file_of(medium, file);
    if (open == nullptr) return EBADF;
    *size = int64_t(open->bytes->size());
    return 0;
}

int close_file(int medium, int file) {
    OpenFile* open = file_of(medium, file);
    if (open == nullptr) return EBADF;
    *open = OpenFile{};
    return 0;
}

int list(int medium, const DosNames& directory, const MediumVisit& visit) {
    const Node* node = nullptr;
    int error = find(medium, directory, &node);
    if (error == ENOENT) return ENOTDIR;
    if (error != 0) return error;
    if (!node->is_dir) return ENOTDIR;
    const Disk& disk = disks[size_t(medium)];
    for (const auto& child : node->children)
        if (visit(child.first, disk.nodes[child.second].is_dir)) break;
    return 0;
}

// A full disk: its size is what its files hold, and nothing is free.
int free_space(int medium, MediumSpace* space) {
    if (medium < 0 || size_t(medium) >= disks.size()) return DOS_ERROR_NOT_READY;
    int64_t total = 0;
    for (const Node& node : disks[size_t(medium)].nodes)
        if (!node.is_dir) total += int64_t(node.bytes->size());
    *space = MediumSpace{total, 0, 0, 0, 0};
    return 0;
}

// Memory does not change under the program.
void look_again(int) {}

// Adds path's folders and file under the root; false when a name has no DOS form or
// a file and a folder would share a name (then the path is not shown).
bool add_path(Disk* disk, const MemoryFile& file) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= file.path.size()) {
        size_t end = std::min(file.path.find('/', at), file.path.size());
        std::string dos_name;
        if (dos_name_of_host_entry(file.path.substr(at, end - at).c_str(), &dos_name) != 0) return false;
        parts.push_back(dos_name);
        at = end + 1;
    }
    size_t node = 0;
    for (size_t i = 0; i < parts.size(); i++) {
        bool last = i + 1 == parts.size();
        auto found = disk->nodes[node].children.find(parts[i]);
        if (found != disk->nodes[node].children.end()) {
            if (last || !disk->nodes[found->second].is_dir) return false;
            node = found->second;
            continue;
        }
        disk->nodes.push_back(Node{!last, last ? file.bytes : nullptr, {}});
        size_t added = disk->nodes.size() - 1;
        disk->nodes[node].children[parts[i]] = added;
        node = added;
    }
    return true;
}

}  // namespace

const MediumOps memory_medium_ops = {look_up, open_file, create_file, read_file, write_file,
                                     file_size, close_file, make_directory, remove_file, list,
                                     free_space, look_again};

int memory_medium_add(const std::vector<MemoryFile>& given) {
    std::vector<MemoryFile> sorted = given;
    std::sort(sorted.begin(), sorted.end(),
              [](const MemoryFile& a, const MemoryFile& b) { return a.path < b.path; });
    Disk disk;
    disk.nodes.push_back(Node{true, nullptr, {}});
    for (const MemoryFile& file : sorted)
        if (file.bytes) add_path(&disk, file);
    disks.push_back(std::move(disk));
    return int(disks.size() - 1);
}

void memory_medium_reset() {
    disks.clear();
    files.clear();
}
