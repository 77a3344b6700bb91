// FAT12 floppy images. Layout: one reserved sector (the boot sector), two FAT copies,
// the root directory, then the data area in clusters numbered from 2. The FAT packs two
// 12-bit entries in three bytes; entries 0 and 1 hold the media byte and an end mark,
// each file's chain runs through consecutive clusters and ends with 0xFFF.
#include "tools/mkdisks/fat12_image.h"

#include <cstring>

#include "platform/little_endian.h"

namespace {

const FloppyFormat FORMATS[] = {
    // kilobytes, sectors, per cluster, per FAT, root entries, media, per track
    {1440, 2880, 1, 9, 224, 0xF0, 18},
    {720, 1440, 2, 3, 112, 0xF9, 9},
};

constexpr uint32_t RESERVED_SECTORS = 1, FAT_COUNT = 2, HEADS = 2, ENTRY_SIZE = 32;
constexpr uint16_t END_OF_CHAIN = 0xFFF;
constexpr uint8_t ATTR_VOLUME = 0x08, ATTR_ARCHIVE = 0x20;

uint32_t root_sectors(const FloppyFormat& f) {
    return f.root_entries * ENTRY_SIZE / FLOPPY_SECTOR_SIZE;
}
uint32_t data_start(const FloppyFormat& f) {
    return RESERVED_SECTORS + FAT_COUNT * f.sectors_per_fat + root_sectors(f);
}

void put16(std::string* image, size_t at, uint32_t value) {
    write_le16(reinterpret_cast<uint8_t*>(&(*image)[at]), uint16_t(value));
}
void put32(std::string* image, size_t at, uint32_t value) {
    write_le32(reinterpret_cast<uint8_t*>(&(*image)[at]), value);
}

// The 11 bytes of a directory entry's name: base and extension padded with blanks.
void put_name(std::string* image, size_t at, const std::string& name) {
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    image->replace(at, 11, std::string(11, ' '));
    image->replace(at, base.size(), base);
    image->replace(at + 8, extension.size(), extension);
}

void write_boot_sector(std::string* image, const FloppyFormat& f, const std::string& label,
                       uint32_t serial) {
    // A jump over the parameter block to code that asks the BIOS for another boot
    // device (interrupt 0x18) and halts: the disk holds no system.
    const uint8_t jump[] = {0xEB, 0x3C, 0x90};
    const uint8_t code[] = {0xCD, 0x18, 0xF4, 0xEB, 0xFD};
    image->replace(0, 3, reinterpret_cast<const char*>(jump), 3);
    image->replace(3, 8, "MKDISKS ");
    put16(image, 11, FLOPPY_SECTOR_SIZE);
    (*image)[13] = char(f.sectors_per_cluster);
    put16(image, 14, RESERVED_SECTORS);
    (*image)[16] = char(FAT_COUNT);
    put16(image, 17, f.root_entries);
    put16(image, 19, f.total_sectors);
    (*image)[21] = char(f.media);
    put16(image, 22, f.sectors_per_fat);
    put16(image, 24, f.sectors_per_track);
    put16(image, 26, HEADS);
    // The extended block: drive 0, its signature 0x29, serial, label, file system.
    (*image)[38] = char(0x29);
    put32(image, 39, serial);
    image->replace(43, 11, (label + std::string(11, ' ')).substr(0, 11));
    image->replace(54, 8, "FAT12   ");
    image->replace(0x3E, sizeof code, reinterpret_cast<const char*>(code), sizeof code);
    (*image)[510] = char(0x55);
    (*image)[511] = char(0xAA);
}

void set_fat_entry(std::string* image, const FloppyFormat& f, uint32_t cluster, uint16_t value) {
    for (uint32_t copy = 0; copy < FAT_COUNT; copy++) {
        size_t at = (RESERVED_SECTORS + copy * f.sectors_per_fat) * FLOPPY_SECTOR_SIZE +
                    cluster + cluster / 2;
        uint32_t pair = uint8_t((*image)[at]) | uint8_t((*image)[at + 1]) << 8;
        pair = cluster & 1 ? (pair & 0x000F) | (value << 4) : (pair & 0xF000) | value;
        put16(image, at, pair);
    }
}

}  // namespace

const FloppyFormat* floppy_format(int kilobytes) {
    for (const FloppyFormat& f : FORMATS)
        if (f.kilobytes == kilobytes) return &f;
    return nullptr;
}

uint32_t floppy_cluster_bytes(const FloppyFormat& format) {
    return format.sectors_per_cluster * FLOPPY_SECTOR_SIZE;
}

uint32_t floppy_clusters(const FloppyFormat& format) {
    return (format.total_sectors - data_start(format)) / format.sectors_per_cluster;
}

std::string make_fat12_image(const FloppyFormat& format, const std::string& label,
                             uint32_t serial, uint16_t date, uint16_t time,
                             const std::vector<ImageFile>& files) {
    const uint32_t unit = floppy_cluster_bytes(format);
    uint64_t needed = 0;
    for (const ImageFile& file : files) needed += (uint64_t(file.size) + unit - 1) / unit;
    if (needed > floppy_clusters(format) || files.size() + 1 > format.root_entries) return "";

    std::string image(size_t(format.total_sectors) * FLOPPY_SECTOR_SIZE, '\0');
    write_boot_sector(&image, format, label, serial);
    set_fat_entry(&image, format, 0, uint16_t(0xF00 | format.media));
    set_fat_entry(&image, format, 1, END_OF_CHAIN);

    size_t entry = size_t(RESERVED_SECTORS + FAT_COUNT * format.sectors_per_fat) *
                   FLOPPY_SECTOR_SIZE;
    auto put_entry = [&](const std::string& name, uint8_t attributes, uint32_t cluster,
                         uint32_t size) {
        put_name(&image, entry, name);
        image[entry + 11] = char(attributes);
        put16(&image, entry + 22, time);
        put16(&image, entry + 24, date);
        put16(&image, entry + 26, cluster);
        put32(&image, entry + 28, size);
        entry += ENTRY_SIZE;
    };
    // A label is one 11-byte name without a dot.
    put_entry("", ATTR_VOLUME, 0, 0);
    image.replace(entry - ENTRY_SIZE, 11, (label + std::string(11, ' ')).substr(0, 11));

    uint32_t cluster = 2;
    for (const ImageFile& file : files) {
        uint32_t count = (file.size + unit - 1) / unit;
        put_entry(file.name, ATTR_ARCHIVE, count ? cluster : 0, file.size);
        if (file.size)
            std::memcpy(&image[(data_start(format) + (cluster - 2) * format.sectors_per_cluster) *
                               FLOPPY_SECTOR_SIZE],
                        file.data, file.size);
        for (uint32_t i = 0; i < count; i++, cluster++)
            set_fat_entry(&image, format, cluster, i + 1 < count ? uint16_t(cluster + 1) : END_OF_CHAIN);
    }
    return image;
}
