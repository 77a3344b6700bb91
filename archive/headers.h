// ARJ headers: the main header, one header per entry, the end-of-archive header.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint16_t HEADER_ID = 0xEA60;
constexpr uint16_t MAX_HEADER_SIZE = 2600;
constexpr uint16_t MIN_HEADER_SIZE = 30;   // the fixed fields up to host_extra
constexpr uint8_t MAIN_HEADER_TYPE = 2;    // file type of the archive's main header

struct EntryHeader {
    uint8_t fixed_size;       // the name starts at this offset of the basic header
    uint8_t made_by_version;
    uint8_t needed_version;
    uint8_t host_system;      // 0 = MS-DOS
    uint8_t entry_flags;      // ENTRY_GARBLED, ENTRY_SLASHES
    uint16_t pack_method;     // 0 stored, 1-3 LZ77 + Huffman, 4 LZ77 + fixed codes
    uint16_t entry_kind;      // file type: 0 binary, 1 7-bit text, 2 main header, 3 directory
    uint32_t modified_time;
    int32_t packed_size;      // packed bytes still to be taken from the stream
    int32_t entry_size;
    uint32_t entry_crc;
    uint16_t name_start;      // offset of the bare name within the stored name
    uint16_t access_mode;
    uint16_t host_extra;
};
// File types of entry_kind.
constexpr uint16_t KIND_BINARY = 0, KIND_TEXT = 1, KIND_DIRECTORY = 3, KIND_VOLUME_LABEL = 4,
                   KIND_CHAPTER = 5;
// The systems an archive may be made on, as the headers number them (those the readers
// tell apart).
constexpr uint8_t HOST_MSDOS = 0, HOST_UNIX = 2, HOST_OS2 = 5, HOST_WIN95 = 10, HOST_WIN32 = 11;
constexpr uint8_t ENTRY_GARBLED = 0x01;
constexpr uint8_t ENTRY_CONTINUES = 0x04;  // the entry goes on in the next volume
constexpr uint8_t ENTRY_CONTINUED = 0x08;  // the entry began in the previous volume
constexpr uint8_t ENTRY_SLASHES = 0x10;

// The name of the header just read, at most capacity - 1 bytes. In its DOS form (as
// stored_name holds it) names from other systems lose bit 7 and '/' separators become
// '\'; otherwise its bytes are kept as archived.
void copy_header_name(char* out, size_t capacity, bool in_dos_form);

int32_t search_main_header();
// 1 after a header was read; 0 at the end-of-archive header or on failure.
int fetch_header();
bool entry_supported();
// Why the entry just read cannot be extracted, or nullptr when it can.
const char* entry_refusal();
