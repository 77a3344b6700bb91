// The disk-image medium over the FAT reader. Each medium keeps its volume (boot sector
// parameters and FAT) read once; a volume that could not be read is read again at the
// next operation, as a floppy drive is asked again when the user retries. A device's
// disk can change under the program: looking again reads it anew, and when its system
// area (boot sector, FATs, root directory) differs, the files opened on the old disk
// fail with a general failure rather than read another disk's sectors.
#include "platform/media/dos_image_medium.h"


#include <cerrno>
#include <memory>
#include <vector>

#include "platform/common/dos_errors.h"
#include "platform/common/dos_names.h"
#include "platform/media/dos_write_protected.h"
#include "platform/media/fat_volume.h"

namespace {

struct Image {
    bool device;            // a block device, whose disk may change
    FatVolume volume;       // its host_path names the image or device, even when unreadable
    int state;              // the result of the last read of the volume (0: readable)
    std::vector<uint8_t> system_area;  // of the disk last read
    uint32_t disk;          // which disk the volume is: counts the changes seen
    bool used;              // read since the last image_medium_let_go_devices
};

struct ImageFile {
    bool open;
    int medium;
    FatEntry entry;
    uint32_t disk;          // Image::disk when the file was opened
};

std::vector<std::unique_ptr<Image>> images;
std::vector<ImageFile> files;

// The reader's results as the medium's: not found, a directory missing on the way, or
// the disk's critical error.
int medium_error(int fat_result) {
    if (fat_result == FAT_NOT_FOUND) return ENOENT;
    if (fat_result == FAT_PATH_NOT_FOUND) return ENOTDIR;
    return fat_result > 0 ? dos_critical_error(fat_result) : 0;
}

// Reads the volume (again); a disk whose system area differs from the one read before
// is another disk.
void read_disk(Image* image) {
    image->state = fat_reread(&image->volume);
    std::vector<uint8_t> area;
    if (image->state == 0) image->state = fat_system_area(image->volume, &area);
    if (image->state != 0 || area != image->system_area) image->disk++;
    image->system_area = area;
}

// The medium's image with a readable volume, or the error that keeps it unreadable.
int volume_of(int medium, Image** out) {
    if (medium < 0 || size_t(medium) >= images.size()) return DOS_ERROR_NOT_READY;
    Image& image = *images[size_t(medium)];
    if (image.state != 0) read_disk(&image);
    image.used = true;
    *out = &image;
    return medium_error(image.state);
}

int find(int medium, const DosNames& names, Image** image, FatEntry* entry) {
    int error = volume_of(medium, image);
    return error != 0 ? error : medium_error(fat_lookup((*image)->volume, names, entry));
}

ImageFile* file_of(int medium, int file) {
    if (file < 0 || size_t(file) >= files.size() || !files[size_t(file)].open ||
        files[size_t(file)].medium != medium)
        return nullptr;
    return &files[size_t(file)];
}

int look_up(int medium, const DosNames& names, MediumEntry* out) {
    Image* image = nullptr;
    FatEntry entry;
    int error = find(medium, names, &image, &entry);
    if (error == ENOENT) {
        *out = MediumEntry{false, false};
        return 0;
    }
    if (error == 0) *out = MediumEntry{true, (entry.attributes & FAT_ATTR_DIRECTORY) != 0};
    return error;
}

int open_file(int medium, const DosNames& names, int* file) {
    Image* image = nullptr;
    FatEntry entry;
    int error = find(medium, names, &image, &entry);
    if (error != 0) return error;
    if (entry.attributes & FAT_ATTR_DIRECTORY) return EACCES;
    size_t slot = 0;
    while (slot < files.size() && files[slot].open) slot++;
    if (slot == files.size()) files.emplace_back();
    files[slot] = ImageFile{true, medium, entry, image->disk};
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

// A file of a disk that is no longer in the drive is a general failure (ESTALE).
int open_file_on_disk(int medium, int file, Image** image, ImageFile** open) {
    *open = file_of(medium, file);
    if (*open == nullptr) return EBADF;
    int error = volume_of(medium, image);
    if (error != 0) return error;
    return (*image)->disk == (*open)->disk ? 0 : ESTALE;
}

int read_file(int medium, int file, int64_t position, uint8_t* dest, uint32_t count, uint32_t* moved) {
    *moved = 0;
    Image* image = nullptr;
    ImageFile* open = nullptr;
    int error = open_file_on_disk(medium, file, &image, &open);
    if (error != 0 || position < 0 || position >= int64_t(open->entry.size)) return error;
    return medium_error(fat_read(image->volume, open->entry, uint32_t(position), count, dest, moved));
}

int file_size(int medium, int file, int64_t* size) {
    ImageFile* open = file_of(medium, file);
    if (open == nullptr) return EBADF;
    *size = open->entry.size;
    return 0;
}

int close_file(int medium, int file) {
    ImageFile* open = file_of(medium, file);
    if (open == nullptr) return EBADF;
    *open = ImageFile{};
    return 0;
}

int list(int medium, const DosNames& directory, const MediumVisit& visit) {
    Image* image = nullptr;
    FatEntry entry;
    int error = find(medium, directory, &image, &entry);
    if (error == ENOENT) return ENOTDIR;
    if (error != 0) return error;
    if (!(entry.attributes & FAT_ATTR_DIRECTORY)) return ENOTDIR;
    return medium_error(fat_list(image->volume, entry, [&](const FatEntry& found) {
        std::string name;
        if (dos_normalize_name(found.name.data(), found.name.size(), false, &name) != 0) return false;
        return visit(name, (found.attributes & FAT_ATTR_DIRECTORY) != 0);
    }));
}

int free_space(int medium, MediumSpace* space) {
    Image* image = nullptr;
    int error = volume_of(medium, &image);
    if (error != 0) return error;
    const FatGeometry& g = image->volume.geometry;
    int64_t cluster = int64_t(g.bytes_per_sector) * g.sectors_per_cluster;
    uint32_t free_clusters = fat_free_clusters(image->volume);
    *space = MediumSpace{cluster * g.cluster_count, cluster * free_clusters, free_clusters,
                         g.bytes_per_sector, g.sectors_per_cluster};
    return 0;
}

// A device is read again; an image file is the same disk for the whole run.
void look_again(int medium) {
    if (medium < 0 || size_t(medium) >= images.size()) return;
    Image& image = *images[size_t(medium)];
    if (image.device) read_disk(&image);
}

}  // namespace

const MediumOps image_medium_ops = {look_up, open_file, create_file, read_file, write_file,
                                    file_size, close_file, make_directory, remove_file, list,
                                    free_space, look_again};

int image_medium_add(const std::string& host_path, bool device) {
    std::unique_ptr<Image> image(new Image{device, FatVolume(), 0, {}, 0, false});
    image->volume.host_path = host_path;
    read_disk(image.get());
    images.push_back(std::move(image));
    return int(images.size() - 1);
}

int image_medium_add_bytes(const std::string& name, FatImageBytes bytes, FatBadSpans bad) {
    std::unique_ptr<Image> image(new Image{false, FatVolume(), 0, {}, 0, false});
    image->volume.host_path = name;
    image->volume.bytes = std::move(bytes);
    image->volume.bad = std::move(bad);
    read_disk(image.get());
    images.push_back(std::move(image));
    return int(images.size() - 1);
}

void image_medium_let_go_devices(bool only_unused) {
    for (std::unique_ptr<Image>& image : images) {
        bool used = image->used;
        image->used = false;
        if (!image->device || !fat_is_open(image->volume) || (only_unused && used)) continue;
        std::string path = image->volume.host_path;
        fat_close(&image->volume);
        image->volume.host_path = path;
        image->state = FAT_NOT_READY;  // read again when next used, and compared with the disk before
    }
}

void image_medium_reset() {
    for (std::unique_ptr<Image>& image : images) fat_close(&image->volume);
    images.clear();
    files.clear();
}
