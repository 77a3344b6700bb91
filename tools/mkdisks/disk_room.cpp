#include "tools/mkdisks/disk_room.h"

#include "disk_set/disk_set_format.h"

uint64_t form_room(uint64_t disk_clusters, uint64_t unit) {
    return disk_clusters == 0 ? 0 : (disk_clusters - 1) * unit;
}

uint64_t set_room(uint64_t disk_clusters, uint64_t unit, uint64_t form_size) {
    uint64_t form_clusters = (form_size + unit - 1) / unit;
    uint64_t first = (disk_clusters - form_clusters) * unit - DISK_LABEL_SIZE;
    uint64_t other = disk_clusters * unit - DISK_LABEL_SIZE;
    return first + other * (DISK_NUMBER_MAX - 1);
}
