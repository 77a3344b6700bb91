// The archive stream: temp.arj read front to back through one 64 KB buffer.
#pragma once
#include <cstdint>

constexpr uint32_t ARCHIVE_BUFFER_SIZE = 65536;

struct ArchiveInput {
    uint16_t archive_handle;  // the open temp.arj
    uint8_t* buffer;          // 64 KB from DOS, kept until the program ends
    uint32_t fill;            // valid bytes from the last load
    uint32_t position;        // read position, 0..fill
    int32_t not_loaded;       // archive bytes no load has brought in yet
    bool failed_load;         // the buffer holds the zeros of a load that failed
};

// 0, or -1 when the archive cannot be read at all (extract_failure says why).
int start_archive_input(uint16_t handle);
void load_next_block();
uint16_t read_archive_byte();
uint16_t read_archive_word();
uint32_t read_archive_long();
uint16_t read_archive_block(uint8_t* destination, uint16_t count);
void read_archive_block_crc(uint8_t* destination, uint16_t count);
void skip_archive_bytes(uint32_t n);
void set_archive_position(uint32_t p);
// Archive size as found by start_archive_input.
int32_t archive_file_size();

// A stream of archive bytes that is not one DOS file (a tool's volumes or disk set):
// its size, and a read of the next n bytes that gives the count read.
// Optionally a skip that moves on n bytes without reading them (nullptr: they are
// read and dropped).
struct ArchiveSource {
    int32_t size;
    int32_t (*read)(uint8_t* destination, uint32_t n);
    void (*skip)(uint32_t n);
};
// start_archive_input over such a stream; it must live until the extraction ends.
int start_archive_source(const ArchiveSource* source);
// After a failure that a tool takes up between entries: the zeros of a failed load
// are dropped, so that the next read tries the archive again as a fresh load would.
void drop_failed_load();
// The failure when more data is asked for than the stream holds: the archive ended
// before its end-of-archive header.
constexpr char TRUNCATED_ARCHIVE[] = "truncated archive";
// Offset in the stream of the next byte to be read.
uint32_t archive_stream_offset();
