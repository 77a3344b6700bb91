// The on-disk layout of a FAT12/FAT16 volume, shared by the reader (platform/fat_volume)
// and the image writer (tools/mkdisks): the boot sector's parameter block, the 32-byte
// directory entry and the packing of the file allocation table. Numbers are stored low
// byte first.
#pragma once
#include <cstdint>

#include "platform/common/little_endian.h"

// A field of a fixed place: its offset and size in bytes. Numbers are 1, 2 or 4 bytes;
// texts are blank-padded bytes of their size.
struct FatField {
    uint32_t at;
    uint32_t size;
};

inline uint32_t fat_field(const uint8_t* bytes, FatField field) {
    const uint8_t* p = bytes + field.at;
    return field.size == 1 ? p[0] : field.size == 2 ? read_le16(p) : read_le32(p);
}

inline void set_fat_field(uint8_t* bytes, FatField field, uint32_t value) {
    uint8_t* p = bytes + field.at;
    if (field.size == 1) p[0] = uint8_t(value);
    else if (field.size == 2) write_le16(p, uint16_t(value));
    else write_le32(p, value);
}

// The boot sector: a jump over the parameter block, the formatting system's name, the
// parameter block itself, the extended block of DOS 4 and later, boot code, and the
// signature in its last two bytes.
constexpr uint32_t BOOT_SECTOR_SIZE = 512;
constexpr FatField BOOT_JUMP = {0, 3};
constexpr FatField BOOT_OEM_NAME = {3, 8};
constexpr FatField BPB_BYTES_PER_SECTOR = {11, 2};
constexpr FatField BPB_SECTORS_PER_CLUSTER = {13, 1};
constexpr FatField BPB_RESERVED_SECTORS = {14, 2};
constexpr FatField BPB_FAT_COUNT = {16, 1};
constexpr FatField BPB_ROOT_ENTRIES = {17, 2};
constexpr FatField BPB_TOTAL_SECTORS_16 = {19, 2};   // 0 when the volume needs the 32-bit field
constexpr FatField BPB_MEDIA = {21, 1};
constexpr FatField BPB_SECTORS_PER_FAT = {22, 2};
constexpr FatField BPB_SECTORS_PER_TRACK = {24, 2};
constexpr FatField BPB_HEADS = {26, 2};
constexpr FatField BPB_TOTAL_SECTORS_32 = {32, 4};
constexpr FatField EBPB_SIGNATURE = {38, 1};          // EXTENDED_BOOT_SIGNATURE when present
constexpr FatField EBPB_SERIAL = {39, 4};
constexpr FatField EBPB_LABEL = {43, 11};
constexpr FatField EBPB_FILE_SYSTEM = {54, 8};        // "FAT12   ", "FAT16   "
constexpr FatField BOOT_CODE = {62, 448};
constexpr FatField BOOT_SIGNATURE = {510, 2};
constexpr uint8_t EXTENDED_BOOT_SIGNATURE = 0x29;
constexpr uint16_t BOOT_SIGNATURE_VALUE = 0xAA55;     // the bytes 0x55 0xAA
// The hidden sectors (28, 4 bytes) and the drive number (36) stay 0 on a floppy.

// The media bytes there are: 0xF0 (1.44 MB and 2.88 MB floppies, and any other medium)
// and 0xF8..0xFF.
inline bool fat_media_byte(uint8_t media) { return media == 0xF0 || media >= 0xF8; }

// A directory entry: the name's base and extension padded with blanks (11 bytes in
// all, a volume label's name without a dot), attributes, the time and date of the last
// change, the first cluster (0 for an empty file) and the size in bytes.
constexpr uint32_t DIR_ENTRY_SIZE = 32;
constexpr FatField DIR_NAME = {0, 8};
constexpr FatField DIR_EXTENSION = {8, 3};
constexpr FatField DIR_FULL_NAME = {0, 11};
constexpr FatField DIR_ATTRIBUTES = {11, 1};
constexpr FatField DIR_TIME = {22, 2};
constexpr FatField DIR_DATE = {24, 2};
constexpr FatField DIR_FIRST_CLUSTER = {26, 2};
constexpr FatField DIR_FILE_SIZE = {28, 4};
// The first name byte: 0 ends the directory, 0xE5 marks a deleted entry, 0x05 stands
// for a name that starts with the byte 0xE5.
constexpr uint8_t DIR_END = 0x00, DIR_DELETED = 0xE5, DIR_KANJI_E5 = 0x05;
// Long-name entries carry these four attribute bits at once.
constexpr uint8_t DIR_LONG_NAME_MASK = 0x3F, DIR_LONG_NAME = 0x0F;

enum { FAT_ATTR_READ_ONLY = 0x01, FAT_ATTR_HIDDEN = 0x02, FAT_ATTR_SYSTEM = 0x04,
       FAT_ATTR_VOLUME = 0x08, FAT_ATTR_DIRECTORY = 0x10, FAT_ATTR_ARCHIVE = 0x20 };

// The root directory fills whole sectors.
inline uint32_t fat_root_sectors(uint32_t root_entries, uint32_t bytes_per_sector) {
    return uint32_t((uint64_t(root_entries) * DIR_ENTRY_SIZE + bytes_per_sector - 1) /
                    bytes_per_sector);
}

// The FAT: an entry per cluster, 12 or 16 bits wide by the cluster count alone (fewer
// than 4,085 clusters: FAT12). Entries 0 and 1 are reserved (entry 0 holds the media
// byte in its low 8 bits, the other bits set); 0 marks a free cluster, FAT12 values from
// 0xFF7 and FAT16 values from 0xFFF7 a bad cluster or a chain's end.
constexpr uint32_t FAT12_MAX_CLUSTERS = 4084;
constexpr uint32_t FAT16_MAX_CLUSTERS = 65524;
constexpr uint16_t FAT12_BAD = 0xFF7, FAT12_END = 0xFFF;

// Entry 0: the media byte, its other bits set.
inline uint16_t fat_media_entry(int fat_bits, uint8_t media) {
    return uint16_t((fat_bits == 12 ? 0xF00 : 0xFF00) | media);
}

inline int fat_bits_for(uint64_t clusters) { return clusters <= FAT12_MAX_CLUSTERS ? 12 : 16; }

// Bytes of the FAT that hold its first count entries.
inline uint64_t fat_entries_bytes(int fat_bits, uint64_t count) {
    return (count * uint64_t(fat_bits) + 7) / 8;
}

// Two FAT12 entries share three bytes: entry c lies in the 16-bit word at byte c + c / 2,
// an even entry in its low 12 bits, an odd one in its high 12 bits.
inline uint16_t fat_entry(const uint8_t* fat, int fat_bits, uint32_t cluster) {
    if (fat_bits == 16) return read_le16(fat + cluster * 2);
    uint16_t pair = read_le16(fat + cluster + cluster / 2);
    return uint16_t(cluster & 1 ? pair >> 4 : pair & 0xFFF);
}

inline void set_fat_entry(uint8_t* fat, int fat_bits, uint32_t cluster, uint16_t value) {
    if (fat_bits == 16) {
        write_le16(fat + cluster * 2, value);
        return;
    }
    uint8_t* at = fat + cluster + cluster / 2;
    uint16_t pair = read_le16(at);
    pair = uint16_t(cluster & 1 ? (pair & 0x000F) | (value << 4) : (pair & 0xF000) | (value & 0xFFF));
    write_le16(at, pair);
}
