// FAT12/FAT16 volumes (their layout in platform/media/fat_layout.h). A volume is: the reserved
// sectors (the boot sector first, with its parameter block), the FAT copies, the root directory of a fixed
// number of 32-byte entries, then the data area in clusters numbered from 2. A file's
// directory entry names its first cluster; the FAT gives each cluster the next one of
// its chain, or an end mark. Whether the FAT holds 12- or 16-bit entries follows from
// the cluster count alone (fewer than 4,085 clusters: FAT12).
//
// Damaged media: every sector read is checked against the image's end and the volume's
// size, every chain link against the cluster range and against the clusters the walk
// has passed (so no walk is longer than the cluster count), and a broken image fails
// with "sector not found" and never hangs. A file whose size is more than its chain
// holds is found before it is opened: its size is not to be believed.
// An image whose length is not a whole number of sectors is read in whole sectors:
// a partial last sector counts as missing, bytes past the volume's end are ignored.
#include "platform/media/fat_volume.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/common/dos_names.h"
#include "platform/media/fat_layout.h"

namespace {

constexpr uint32_t MAX_CLUSTER_BYTES = 65536;
constexpr uint16_t CLUSTER_END = 0xFFF8;   // this value and above end a chain
constexpr uint16_t FAT12_WIDEN = 0xF000;   // FAT12's 0xFF7 (bad) and 0xFF8.. (end) widened

bool power_of_two(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

int read_host(int fd, uint64_t offset, uint64_t length, uint8_t* out) {
    while (length > 0) {
        ssize_t n = pread(fd, out, size_t(length), off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FAT_READ_FAULT;
        if (n == 0) return FAT_SECTOR_NOT_FOUND;   // the image shrank under us
        out += n;
        offset += uint64_t(n);
        length -= uint64_t(n);
    }
    return 0;
}

// The error of the first bad span that the bytes from offset touch, 0 for none.
int bad_span_error(const FatBadSpans& bad, uint64_t offset, uint64_t length) {
    if (!bad) return 0;
    // The first span that ends after offset.
    auto span = std::upper_bound(bad->begin(), bad->end(), offset,
                                 [](uint64_t at, const FatBadSpan& s) { return at < s.offset + s.length; });
    return span != bad->end() && span->offset < offset + length ? span->error : 0;
}

// Bytes of the image from its file or from memory; the caller has checked the range.
int read_image(const FatVolume& v, uint64_t offset, uint64_t length, uint8_t* out) {
    if (!v.bytes) return read_host(v.fd, offset, length, out);
    if (offset + length > v.bytes->size()) return FAT_SECTOR_NOT_FOUND;
    if (int error = bad_span_error(v.bad, offset, length)) return error;
    std::copy_n(v.bytes->data() + offset, length, out);
    return 0;
}

// Bytes of the volume, read only when every sector they touch is in the image and in
// the volume.
int read_volume(const FatVolume& v, uint64_t offset, uint64_t length, uint8_t* out) {
    uint64_t bps = v.geometry.bytes_per_sector;
    uint64_t last_sector = (offset + length + bps - 1) / bps;
    if (last_sector > v.whole_sectors || last_sector > v.geometry.total_sectors)
        return FAT_SECTOR_NOT_FOUND;
    return read_image(v, offset, length, out);
}

// The boot sector's parameter block checked for sense.
int read_geometry(const uint8_t* boot, FatGeometry* g) {
    *g = FatGeometry();
    g->bytes_per_sector = fat_field(boot, BPB_BYTES_PER_SECTOR);
    g->sectors_per_cluster = fat_field(boot, BPB_SECTORS_PER_CLUSTER);
    g->reserved_sectors = fat_field(boot, BPB_RESERVED_SECTORS);
    g->fat_count = fat_field(boot, BPB_FAT_COUNT);
    g->root_entries = fat_field(boot, BPB_ROOT_ENTRIES);
    g->total_sectors = fat_field(boot, BPB_TOTAL_SECTORS_16);
    if (g->total_sectors == 0) g->total_sectors = fat_field(boot, BPB_TOTAL_SECTORS_32);
    uint8_t media = uint8_t(fat_field(boot, BPB_MEDIA));
    g->sectors_per_fat = fat_field(boot, BPB_SECTORS_PER_FAT);
    uint32_t bps = g->bytes_per_sector;
    if (!power_of_two(bps) || bps < 512 || bps > 4096) return FAT_UNKNOWN_MEDIA;
    if (!power_of_two(g->sectors_per_cluster)) return FAT_UNKNOWN_MEDIA;
    if (bps * g->sectors_per_cluster > MAX_CLUSTER_BYTES) return FAT_UNKNOWN_MEDIA;
    if (!fat_media_byte(media)) return FAT_UNKNOWN_MEDIA;
    // FAT32 (no root entries, 16-bit FAT size 0) is not read.
    if (g->reserved_sectors == 0 || g->fat_count == 0 || g->fat_count > 4 ||
        g->root_entries == 0 || g->sectors_per_fat == 0)
        return FAT_UNKNOWN_MEDIA;
    uint64_t root_sectors = fat_root_sectors(g->root_entries, bps);
    uint64_t root_start = g->reserved_sectors + uint64_t(g->fat_count) * g->sectors_per_fat;
    uint64_t data_start = root_start + root_sectors;
    if (data_start >= g->total_sectors) return FAT_UNKNOWN_MEDIA;
    uint64_t clusters = (g->total_sectors - data_start) / g->sectors_per_cluster;
    if (clusters == 0 || clusters > FAT16_MAX_CLUSTERS) return FAT_UNKNOWN_MEDIA;
    g->root_start = uint32_t(root_start);
    g->data_start = uint32_t(data_start);
    g->cluster_count = uint32_t(clusters);
    g->fat_bits = fat_bits_for(clusters);
    // The FAT must have an entry for every cluster and the two reserved ones.
    if (uint64_t(g->sectors_per_fat) * bps * 8 < (clusters + 2) * uint64_t(g->fat_bits))
        return FAT_UNKNOWN_MEDIA;
    return 0;
}

// The first FAT copy, decoded to one 16-bit value per cluster.
int read_fat(FatVolume* v) {
    const FatGeometry& g = v->geometry;
    uint32_t entries = g.cluster_count + 2;
    // One byte more, for the 16-bit word that holds a last FAT12 entry.
    std::vector<uint8_t> raw(fat_entries_bytes(g.fat_bits, entries) + 1, 0);
    int result = read_volume(*v, uint64_t(g.reserved_sectors) * g.bytes_per_sector,
                             raw.size() - 1, raw.data());
    if (result != 0) return result;
    v->fat.assign(entries, 0);
    for (uint32_t c = 0; c < entries; c++) {
        uint16_t value = fat_entry(raw.data(), g.fat_bits, c);
        v->fat[c] = g.fat_bits == 12 && value >= FAT12_BAD ? uint16_t(value | FAT12_WIDEN) : value;
    }
    return 0;
}

bool valid_cluster(const FatVolume& v, uint32_t c) {
    return c >= 2 && c < v.geometry.cluster_count + 2;
}

uint32_t cluster_bytes(const FatVolume& v) {
    return v.geometry.bytes_per_sector * v.geometry.sectors_per_cluster;
}

uint64_t cluster_offset(const FatVolume& v, uint32_t c) {
    return uint64_t(v.geometry.data_start) * v.geometry.bytes_per_sector +
           uint64_t(c - 2) * cluster_bytes(v);
}

// A walk along one cluster chain, with the clusters it has passed: a chain that comes
// back to one of them loops.
struct ChainWalk {
    uint32_t cluster;
    std::vector<bool> seen;
};

int start_chain(const FatVolume& v, uint32_t first, ChainWalk* walk) {
    if (!valid_cluster(v, first)) return FAT_SECTOR_NOT_FOUND;
    walk->cluster = first;
    walk->seen.assign(v.geometry.cluster_count + 2, false);
    walk->seen[first] = true;
    return 0;
}

// Follows one link; *ended is set at the chain's end mark. A link to a free, reserved,
// bad or missing cluster leads nowhere, one to a cluster already passed loops.
int follow_link(const FatVolume& v, ChainWalk* walk, bool* ended) {
    uint16_t next = v.fat[walk->cluster];
    *ended = next >= CLUSTER_END;
    if (*ended) return 0;
    if (!valid_cluster(v, next) || walk->seen[next]) return FAT_SECTOR_NOT_FOUND;
    walk->seen[next] = true;
    walk->cluster = next;
    return 0;
}

// Follows one link where the data needs the chain to go on.
int next_cluster(const FatVolume& v, ChainWalk* walk) {
    bool ended = false;
    int result = follow_link(v, walk, &ended);
    return result != 0 ? result : ended ? FAT_SECTOR_NOT_FOUND : 0;
}

FatEntry root_entry() {
    FatEntry root = {};
    root.attributes = FAT_ATTR_DIRECTORY;
    return root;
}

std::string trimmed(const uint8_t* bytes, size_t length) {
    while (length > 0 && bytes[length - 1] == ' ') length--;
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

// Calls visit with every raw 32-byte entry of a directory up to its end mark, until
// visit returns true.
int walk_directory(const FatVolume& v, const FatEntry& directory,
                   const std::function<bool(const uint8_t*)>& visit) {
    auto visit_block = [&](const std::vector<uint8_t>& block, bool* stop) {
        for (size_t at = 0; at + DIR_ENTRY_SIZE <= block.size(); at += DIR_ENTRY_SIZE) {
            if (block[at] == DIR_END || visit(&block[at])) {
                *stop = true;
                return;
            }
        }
    };
    bool stop = false;
    if (directory.name.empty()) {
        std::vector<uint8_t> root(uint64_t(v.geometry.root_entries) * DIR_ENTRY_SIZE);
        int result = read_volume(v, uint64_t(v.geometry.root_start) * v.geometry.bytes_per_sector,
                                 root.size(), root.data());
        if (result == 0) visit_block(root, &stop);
        return result;
    }
    ChainWalk walk;
    int result = start_chain(v, directory.first_cluster, &walk);
    std::vector<uint8_t> block(cluster_bytes(v));
    while (result == 0) {
        result = read_volume(v, cluster_offset(v, walk.cluster), block.size(), block.data());
        if (result != 0) break;
        visit_block(block, &stop);
        bool ended = false;
        if (stop || (result = follow_link(v, &walk, &ended)) != 0 || ended) break;
    }
    return result;
}

// The entry a raw directory slot holds, false for slots that are not files or
// directories.
bool decode_entry(const uint8_t* raw, FatEntry* entry) {
    uint8_t attributes = uint8_t(fat_field(raw, DIR_ATTRIBUTES));
    if (raw[0] == DIR_DELETED) return false;
    if ((attributes & DIR_LONG_NAME_MASK) == DIR_LONG_NAME || (attributes & FAT_ATTR_VOLUME))
        return false;
    uint8_t base[DIR_NAME.size];
    std::copy(raw + DIR_NAME.at, raw + DIR_NAME.at + DIR_NAME.size, base);
    if (base[0] == DIR_KANJI_E5) base[0] = DIR_DELETED;
    std::string name = trimmed(base, DIR_NAME.size);
    if (name.empty() || name == "." || name == "..") return false;
    std::string extension = trimmed(raw + DIR_EXTENSION.at, DIR_EXTENSION.size);
    if (!extension.empty()) name += "." + extension;
    entry->name = name;
    entry->attributes = attributes;
    entry->first_cluster = fat_field(raw, DIR_FIRST_CLUSTER);
    entry->size = fat_field(raw, DIR_FILE_SIZE);
    return true;
}

// The name as DOS compares it ("" for one DOS has no form for).
std::string dos_form(const std::string& name) {
    std::string form;
    return dos_normalize_name(name.data(), name.size(), false, &form) == 0 ? form : "";
}

// Reads the boot sector and the first FAT of an image of size bytes whose source (fd
// or bytes) is set; on failure the volume is closed, keeping its name (and bytes and
// bad spans, to read again).
int open_source(FatVolume* volume, int64_t size) {
    uint8_t boot[BOOT_SECTOR_SIZE];
    int result = size < 0 ? FAT_READ_FAULT
               : uint64_t(size) < BOOT_SECTOR_SIZE ? FAT_SECTOR_NOT_FOUND
               : read_image(*volume, 0, BOOT_SECTOR_SIZE, boot);
    if (result == 0) result = read_geometry(boot, &volume->geometry);
    if (result == 0) {
        volume->whole_sectors = uint64_t(size) / volume->geometry.bytes_per_sector;
        result = read_fat(volume);
    }
    if (result != 0) {
        std::string path = volume->host_path;
        FatImageBytes bytes = volume->bytes;
        FatBadSpans bad = volume->bad;
        fat_close(volume);
        volume->host_path = path;
        volume->bytes = bytes;
        volume->bad = bad;
    }
    return result;
}

}  // namespace

int fat_open(FatVolume* volume, const char* host_path) {
    fat_close(volume);
    volume->host_path = host_path;
    int fd = open(host_path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FAT_NOT_READY;
    struct stat info;
    if (fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISBLK(info.st_mode))) {
        close(fd);
        return FAT_NOT_READY;
    }
    // A device's disk may have changed since it was last read: its cached blocks are
    // dropped so that the new disk is read (only a privileged user may; otherwise the
    // kernel's own check of the change has to do).
    if (S_ISBLK(info.st_mode)) ioctl(fd, BLKFLSBUF, 0);
    // lseek gives a block device's size too, where st_size is 0.
    int64_t size = int64_t(lseek(fd, 0, SEEK_END));
    // A device without a disk (a floppy drive left empty, a loop device let go) has no
    // size: the drive is not ready.
    if (S_ISBLK(info.st_mode) && size == 0) {
        close(fd);
        return FAT_NOT_READY;
    }
    volume->fd = fd;
    return open_source(volume, size);
}

int fat_open_bytes(FatVolume* volume, const std::string& name, FatImageBytes bytes, FatBadSpans bad) {
    fat_close(volume);
    volume->host_path = name;
    if (!bytes) return FAT_NOT_READY;
    volume->bytes = std::move(bytes);
    volume->bad = std::move(bad);
    return open_source(volume, int64_t(volume->bytes->size()));
}

// Only an opened volume has its FAT: a failed open keeps the name and the bytes alone.
bool fat_is_open(const FatVolume& volume) { return !volume.fat.empty(); }

void fat_close(FatVolume* volume) {
    if (volume->fd >= 0) close(volume->fd);
    *volume = FatVolume();
}

int fat_reread(FatVolume* volume) {
    std::string path = volume->host_path;
    if (volume->bytes) {
        FatImageBytes bytes = volume->bytes;
        FatBadSpans bad = volume->bad;
        return fat_open_bytes(volume, path, bytes, bad);
    }
    return fat_open(volume, path.c_str());
}

int fat_lookup(const FatVolume& volume, const std::vector<std::string>& names, FatEntry* entry) {
    if (!fat_is_open(volume)) return FAT_NOT_READY;
    FatEntry current = root_entry();
    for (size_t i = 0; i < names.size(); i++) {
        int missing = i + 1 == names.size() ? FAT_NOT_FOUND : FAT_PATH_NOT_FOUND;
        if (!(current.attributes & FAT_ATTR_DIRECTORY)) return FAT_PATH_NOT_FOUND;
        std::string wanted = dos_form(names[i]);
        if (wanted.empty()) return missing;
        bool found = false;
        int result = fat_list(volume, current, [&](const FatEntry& candidate) {
            found = dos_form(candidate.name) == wanted;
            if (found) current = candidate;
            return found;
        });
        if (result != 0) return result;
        if (!found) return missing;
    }
    if (fat_file_damaged(volume, current)) return FAT_SECTOR_NOT_FOUND;
    *entry = current;
    return 0;
}

int fat_list(const FatVolume& volume, const FatEntry& directory,
             const std::function<bool(const FatEntry&)>& visit) {
    if (!fat_is_open(volume)) return FAT_NOT_READY;
    return walk_directory(volume, directory, [&](const uint8_t* raw) {
        FatEntry entry;
        return decode_entry(raw, &entry) && visit(entry);
    });
}

int fat_read(const FatVolume& volume, const FatEntry& file, uint32_t offset, uint32_t count,
             uint8_t* buffer, uint32_t* done) {
    *done = 0;
    if (!fat_is_open(volume)) return FAT_NOT_READY;
    uint64_t end = std::min<uint64_t>(file.size, uint64_t(offset) + count);
    if (offset >= end) return 0;
    const uint64_t unit = cluster_bytes(volume);
    ChainWalk walk;
    int result = start_chain(volume, file.first_cluster, &walk);
    for (uint64_t i = 0; result == 0 && i < offset / unit; i++) result = next_cluster(volume, &walk);
    uint64_t pos = offset;
    while (result == 0 && pos < end) {
        // One host read for each run of consecutive clusters.
        uint32_t run_first = walk.cluster;
        uint64_t run_end = (pos / unit + 1) * unit;
        while (result == 0 && run_end < end && volume.fat[walk.cluster] == walk.cluster + 1) {
            result = next_cluster(volume, &walk);
            run_end += unit;
        }
        if (result != 0) break;
        uint64_t stop = std::min(run_end, end);
        result = read_volume(volume, cluster_offset(volume, run_first) + pos % unit, stop - pos,
                             buffer + (pos - offset));
        if (result != 0) break;
        pos = stop;
        if (pos < end) result = next_cluster(volume, &walk);
    }
    if (result == 0) *done = uint32_t(end - offset);
    return result;
}

bool fat_file_damaged(const FatVolume& volume, const FatEntry& file) {
    if (!fat_is_open(volume) || (file.attributes & FAT_ATTR_DIRECTORY) || file.size == 0) return false;
    const uint64_t unit = cluster_bytes(volume);
    uint64_t clusters = (uint64_t(file.size) + unit - 1) / unit;
    if (clusters > volume.geometry.cluster_count) return true;
    ChainWalk walk;
    int result = start_chain(volume, file.first_cluster, &walk);
    for (uint64_t i = 1; result == 0 && i < clusters; i++) result = next_cluster(volume, &walk);
    return result != 0;
}

std::string fat_volume_label(const FatVolume& volume) {
    std::string label;
    if (!fat_is_open(volume)) return label;
    walk_directory(volume, root_entry(), [&](const uint8_t* raw) {
        uint8_t attributes = uint8_t(fat_field(raw, DIR_ATTRIBUTES));
        if (raw[0] == DIR_DELETED || (attributes & DIR_LONG_NAME_MASK) == DIR_LONG_NAME ||
            !(attributes & FAT_ATTR_VOLUME))
            return false;
        label = trimmed(raw + DIR_FULL_NAME.at, DIR_FULL_NAME.size);
        return true;
    });
    return label;
}

int fat_system_area(const FatVolume& volume, std::vector<uint8_t>* bytes) {
    bytes->clear();
    if (!fat_is_open(volume)) return FAT_NOT_READY;
    bytes->resize(uint64_t(volume.geometry.data_start) * volume.geometry.bytes_per_sector);
    return read_volume(volume, 0, bytes->size(), bytes->data());
}

uint32_t fat_free_clusters(const FatVolume& volume) {
    if (!fat_is_open(volume)) return 0;
    uint32_t free = 0;
    for (uint32_t c = 2; c < volume.geometry.cluster_count + 2; c++) free += volume.fat[c] == 0;
    return free;
}
