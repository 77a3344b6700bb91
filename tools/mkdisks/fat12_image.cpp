// FAT12 floppy images, in the layout the FAT reader reads (platform/media/fat_layout.h): one
// reserved sector (the boot sector), two FAT copies, the root directory, then the data
// area in clusters numbered from 2. Entries 0 and 1 of the FAT hold the media byte and
// an end mark; each file's chain runs through consecutive clusters and ends with an end
// mark.
#include "tools/mkdisks/fat12_image.h"

#include <cstring>

#include "platform/media/fat_layout.h"

namespace {

const FloppyFormat FORMATS[] = {
    // kilobytes, sectors, per cluster, per FAT, root entries, media, per track
    {1440, 2880, 1, 9, 224, 0xF0, 18},
    {720, 1440, 2, 3, 112, 0xF9, 9},
};

constexpr uint32_t RESERVED_SECTORS = 1, FAT_COUNT = 2, HEADS = 2, FAT_BITS = 12;

uint32_t data_start(const FloppyFormat& f) {
    return RESERVED_SECTORS + FAT_COUNT * f.sectors_per_fat +
           fat_root_sectors(f.root_entries, FLOPPY_SECTOR_SIZE);
}

uint8_t* bytes_at(std::string* image, size_t at) {
    return reinterpret_cast<uint8_t*>(&(*image)[at]);
}

// A text field: the text, cut or padded with blanks to the field's size.
void put_text(uint8_t* bytes, FatField field, const std::string& text) {
    std::string padded = (text + std::string(field.size, ' ')).substr(0, field.size);
    std::memcpy(bytes + field.at, padded.data(), field.size);
}

// A directory entry's name: base and extension padded with blanks.
void put_name(uint8_t* entry, const std::string& name) {
    size_t dot = name.find('.');
    put_text(entry, DIR_NAME, name.substr(0, dot));
    put_text(entry, DIR_EXTENSION, dot == std::string::npos ? "" : name.substr(dot + 1));
}

void write_boot_sector(uint8_t* boot, const FloppyFormat& f, const std::string& label,
                       uint32_t serial) {
    // A jump over the parameter block to code that asks the BIOS for another boot
    // device (interrupt 0x18) and halts: the disk holds no system.
    const uint8_t jump[] = {0xEB, 0x3C, 0x90};
    const uint8_t code[] = {0xCD, 0x18, 0xF4, 0xEB, 0xFD};
    std::memcpy(boot + BOOT_JUMP.at, jump, BOOT_JUMP.size);
    put_text(boot, BOOT_OEM_NAME, "MKDISKS");
    set_fat_field(boot, BPB_BYTES_PER_SECTOR, FLOPPY_SECTOR_SIZE);
    set_fat_field(boot, BPB_SECTORS_PER_CLUSTER, f.sectors_per_cluster);
    set_fat_field(boot, BPB_RESERVED_SECTORS, RESERVED_SECTORS);
    set_fat_field(boot, BPB_FAT_COUNT, FAT_COUNT);
    set_fat_field(boot, BPB_ROOT_ENTRIES, f.root_entries);
    set_fat_field(boot, BPB_TOTAL_SECTORS_16, f.total_sectors);
    set_fat_field(boot, BPB_MEDIA, f.media);
    set_fat_field(boot, BPB_SECTORS_PER_FAT, f.sectors_per_fat);
    set_fat_field(boot, BPB_SECTORS_PER_TRACK, f.sectors_per_track);
    set_fat_field(boot, BPB_HEADS, HEADS);
    // The extended block: drive 0, its signature, serial, label, file system.
    set_fat_field(boot, EBPB_SIGNATURE, EXTENDED_BOOT_SIGNATURE);
    set_fat_field(boot, EBPB_SERIAL, serial);
    put_text(boot, EBPB_LABEL, label);
    put_text(boot, EBPB_FILE_SYSTEM, "FAT12");
    std::memcpy(boot + BOOT_CODE.at, code, sizeof code);
    set_fat_field(boot, BOOT_SIGNATURE, BOOT_SIGNATURE_VALUE);
}

// Sets a cluster's entry in every FAT copy.
void put_fat_entry(std::string* image, const FloppyFormat& f, uint32_t cluster, uint16_t value) {
    for (uint32_t copy = 0; copy < FAT_COUNT; copy++)
        set_fat_entry(bytes_at(image, (RESERVED_SECTORS + copy * f.sectors_per_fat) *
                                          FLOPPY_SECTOR_SIZE),
                      FAT_BITS, cluster, value);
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
    write_boot_sector(bytes_at(&image, 0), format, label, serial);
    put_fat_entry(&image, format, 0, fat_media_entry(FAT_BITS, format.media));
    put_fat_entry(&image, format, 1, FAT12_END);

    size_t entry = size_t(RESERVED_SECTORS + FAT_COUNT * format.sectors_per_fat) *
                   FLOPPY_SECTOR_SIZE;
    auto put_entry = [&](uint8_t attributes, uint32_t cluster, uint32_t size) {
        uint8_t* raw = bytes_at(&image, entry);
        set_fat_field(raw, DIR_ATTRIBUTES, attributes);
        set_fat_field(raw, DIR_TIME, time);
        set_fat_field(raw, DIR_DATE, date);
        set_fat_field(raw, DIR_FIRST_CLUSTER, cluster);
        set_fat_field(raw, DIR_FILE_SIZE, size);
        entry += DIR_ENTRY_SIZE;
        return raw;
    };
    // A label is one 11-byte name without a dot.
    put_text(put_entry(FAT_ATTR_VOLUME, 0, 0), DIR_FULL_NAME, label);

    uint32_t cluster = 2;
    for (const ImageFile& file : files) {
        uint32_t count = (file.size + unit - 1) / unit;
        put_name(put_entry(FAT_ATTR_ARCHIVE, count ? cluster : 0, file.size), file.name);
        if (file.size)
            std::memcpy(&image[(data_start(format) + (cluster - 2) * format.sectors_per_cluster) *
                               FLOPPY_SECTOR_SIZE],
                        file.data, file.size);
        for (uint32_t i = 0; i < count; i++, cluster++)
            put_fat_entry(&image, format, cluster, i + 1 < count ? uint16_t(cluster + 1) : FAT12_END);
    }
    return image;
}
