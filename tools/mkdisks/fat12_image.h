// Floppy formats and a FAT12 image writer for them: a boot sector with its parameter
// block, two FAT copies, a root directory with the volume label and the files, the
// files laid out one after another from cluster 2.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct FloppyFormat {
    int kilobytes;               // 1440, 720
    uint32_t total_sectors;
    uint32_t sectors_per_cluster;
    uint32_t sectors_per_fat;
    uint32_t root_entries;
    uint8_t media;               // the media descriptor byte
    uint32_t sectors_per_track;
};

enum { FLOPPY_SECTOR_SIZE = 512 };

// The format of that size, or nullptr.
const FloppyFormat* floppy_format(int kilobytes);
uint32_t floppy_cluster_bytes(const FloppyFormat& format);
// Clusters of the data area: what the files may take.
uint32_t floppy_clusters(const FloppyFormat& format);

struct ImageFile {
    std::string name;            // a DOS 8.3 name in capitals, "SOURCE.001"
    const uint8_t* data;
    uint32_t size;
};

// The image of a floppy holding the files, or "" when they do not fit its clusters or
// its root directory. date and time are DOS's packed forms, for every entry.
std::string make_fat12_image(const FloppyFormat& format, const std::string& label,
                             uint32_t serial, uint16_t date, uint16_t time,
                             const std::vector<ImageFile>& files);
