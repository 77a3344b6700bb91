// Containers of disks: a ZIP, 7z, tar (compressed or not) or RAR file read through
// libarchive. It holds either disk images (each a disk, in natural order of their names)
// or the files of a disk set (Source.NNN and the form file): one disk, or one disk per
// folder that holds a Source.NNN. The container is read once, its regular files into
// memory; nothing is written and the file is never changed.
//
// Reasons name the member where one is at fault ("disk2.img: ImageDisk: ..."), not the
// container: the caller adds its name.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/dos_memory_medium.h"
#include "platform/media/fat_volume.h"

enum {
    CONTAINER_NOT_ARCHIVE = 1,  // no archive format libarchive reads here
    CONTAINER_DAMAGED = 2,      // an archive, but damaged, unsafe or of no disks
    CONTAINER_UNREADABLE = 3,   // the host file cannot be opened
};

// All the members together may take at most this much memory, and so may the images
// unpacked or converted from them.
constexpr uint64_t CONTAINER_MAX_BYTES = uint64_t(256) << 20;

typedef std::shared_ptr<const std::vector<uint8_t>> MemberBytes;

struct ContainerMember {
    std::string name;  // the path inside, '/' between folders, no leading "./"
    MemberBytes bytes;
};

// The regular files of a container, in the order stored. A name that is absolute or has
// a ".." component, or two members of one name, refuse the whole container. A hard link
// to a member before it is that member's bytes under its own name; folders are passed
// over, and so are symbolic links, devices, FIFOs and sockets, each with a note in
// *notes ("disk3.img: a symbolic link, passed over").
int container_read_file(const std::string& host_path, std::vector<ContainerMember>* members,
                        std::string* reason, std::vector<std::string>* notes = nullptr);
int container_read_memory(const uint8_t* data, size_t size, std::vector<ContainerMember>* members,
                          std::string* reason, std::vector<std::string>* notes = nullptr);
// Whether the file is a tar compressed with gzip, bzip2 or xz, by its content: such a
// file is a container whatever its size once unpacked, never one packed image.
bool container_is_compressed_tar(const std::string& host_path);

enum ContainerKind { CONTAINER_IMAGES, CONTAINER_SET_FILES };

// One disk of a container.
struct ContainerDisk {
    std::string name;      // the image's member name, or the disk's folder ("" the top)
    MemberBytes image;     // CONTAINER_IMAGES: the raw sector image
    FatBadSpans bad;       // CONTAINER_IMAGES: its sectors that cannot be read
    std::string format;    // CONTAINER_IMAGES: as disk_image_load gives it
    std::vector<MemoryFile> files;  // CONTAINER_SET_FILES: paths from the disk's folder,
                                    // for memory_medium_add
};

struct ContainerContent {
    ContainerKind kind;
    std::vector<ContainerDisk> disks;
};

// What the members are. Images: every member that loads as a disk image, in natural
// order of the names; a member with an image's name that does not load is an error,
// other files (a read-me) are passed over. Otherwise the set's files.
int container_classify(const std::vector<ContainerMember>& members, ContainerContent* content,
                       std::string* reason);
