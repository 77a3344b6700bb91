// A FAT12/FAT16 volume read from a disk image file, a block device or an image's bytes
// in memory, read-only: the boot sector's parameters, the file allocation table, the
// directories and the files' cluster chains. The image is opened O_RDONLY and never
// written.
//
// Results: 0 on success; FAT_NOT_FOUND / FAT_PATH_NOT_FOUND for ordinary failures; a
// value above 0 is the DOS critical-error code the failure stands for (2 not ready,
// 4 data error, 7 unknown media, 8 sector not found, 11 read fault).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/fat_layout.h"

enum {
    FAT_NOT_FOUND = -1,        // no file or directory of that name
    FAT_PATH_NOT_FOUND = -2,   // a directory on the way is missing or is a file
    FAT_NOT_READY = 2,         // the image or device cannot be opened
    FAT_DATA_ERROR = 4,        // a sector the image marks as read with a bad CRC
    FAT_UNKNOWN_MEDIA = 7,     // the boot sector makes no sense
    FAT_SECTOR_NOT_FOUND = 8,  // a sector past the image's end, or a broken cluster chain
    FAT_READ_FAULT = 11,       // the host failed to read sectors that are there
};

// The boot sector's parameters and what follows from them.
struct FatGeometry {
    uint32_t bytes_per_sector;
    uint32_t sectors_per_cluster;
    uint32_t reserved_sectors;
    uint32_t fat_count;
    uint32_t root_entries;
    uint32_t total_sectors;
    uint32_t sectors_per_fat;
    uint32_t root_start;     // first sector of the root directory
    uint32_t data_start;     // first sector of cluster 2
    uint32_t cluster_count;  // clusters 2 .. cluster_count + 1 exist
    int fat_bits;            // 12 or 16, decided by the cluster count
};

typedef std::shared_ptr<const std::vector<uint8_t>> FatImageBytes;

// Bytes of an image in memory that its drive fails to read: the sectors an archival
// image marks as read with a data error or as holding no data. A read that touches one
// fails with its error (FAT_DATA_ERROR, FAT_SECTOR_NOT_FOUND), as the floppy's would.
struct FatBadSpan {
    uint64_t offset;
    uint64_t length;
    int error;
};
// In order of offset, none overlapping; null or empty when every sector reads.
typedef std::shared_ptr<const std::vector<FatBadSpan>> FatBadSpans;

struct FatVolume {
    std::string host_path;        // the image or device; for bytes, the name they go by
    int fd = -1;
    FatImageBytes bytes;          // the image itself, when it is read from memory (kept
                                  // after a failed open, to read again)
    FatBadSpans bad;              // with bytes: the sectors of them that cannot be read
    uint64_t whole_sectors = 0;   // sectors wholly present in the image
    FatGeometry geometry = {};
    std::vector<uint16_t> fat;    // entry per cluster; FAT12 values widened (0xFFF8.. = end)
};

// One directory entry. The root directory is the entry with the directory attribute
// and first_cluster 0.
struct FatEntry {
    std::string name;        // "NAME.EXT" as stored, without the blanks
    uint8_t attributes;
    uint32_t size;
    uint32_t first_cluster;
};

// Opens the image or device at host_path and reads its boot sector and first FAT.
int fat_open(FatVolume* volume, const char* host_path);
// Opens the image held in bytes (name: what messages call it) and reads its boot sector
// and first FAT; the volume shares the bytes, which never change, and their bad spans.
int fat_open_bytes(FatVolume* volume, const std::string& name, FatImageBytes bytes,
                   FatBadSpans bad = nullptr);
bool fat_is_open(const FatVolume& volume);
void fat_close(FatVolume* volume);
// Opens the same path (or bytes) again (a block device whose disk may have changed).
int fat_reread(FatVolume* volume);

// Looks a path up from the root, one 8.3 name per element, without regard to case.
// No names gives the root directory. A damaged file (fat_file_damaged) gives "sector
// not found", as reading it would.
int fat_lookup(const FatVolume& volume, const std::vector<std::string>& names, FatEntry* entry);

// Calls visit with each file and directory of a directory ("." and "..", long-name
// entries, deleted entries and the volume label left out) until it returns true.
int fat_list(const FatVolume& volume, const FatEntry& directory,
             const std::function<bool(const FatEntry&)>& visit);

// Reads up to count bytes of a file from offset; *done is what was read (less at the
// file's end).
int fat_read(const FatVolume& volume, const FatEntry& file, uint32_t offset, uint32_t count,
             uint8_t* buffer, uint32_t* done);

// True for a file whose entry claims more bytes than its cluster chain holds, as far as
// the chain can be followed: a size the volume cannot hold, or a chain that is cut short
// or broken before the size is reached.
bool fat_file_damaged(const FatVolume& volume, const FatEntry& file);

// The volume label from the root directory, "" when there is none.
std::string fat_volume_label(const FatVolume& volume);

// The sectors before the data area (boot sector, FATs, root directory): two reads that
// give the same bytes are the same disk as far as any file on it goes.
int fat_system_area(const FatVolume& volume, std::vector<uint8_t>* bytes);

// Free clusters, for DOS's free-space fields (bytes per sector and sectors per cluster
// come from the geometry).
uint32_t fat_free_clusters(const FatVolume& volume);
