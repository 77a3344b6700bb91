// The archive is read strictly in order through one 64 KB buffer: every consumer
// (header search, headers, stored data, bit reader) takes its bytes from here, and
// a new block is loaded only when the buffer is used up.
#include "archive/archive_input.h"

#include <cstring>

#include "archive/crc32.h"
#include "archive/decoder_state.h"
#include "archive/extract.h"
#include "archive/extract_failure.h"
#include "platform/dos/dos.h"
#include "platform/common/little_endian.h"

static int start_loading(int32_t size) {
    ArchiveInput& in = decoder.archive_input;
    decoder.archive_size_found = size;
    in.fill = in.position = 0;
    in.failed_load = false;
    if (decoder.archive_size_found < 0) {
        fail_extraction("cannot read archive");
        return -1;
    }
    in.not_loaded = decoder.archive_size_found;
    build_crc_lookup();
    // The buffer lives as long as the program; a second extraction in the same
    // process (tools) reuses it.
    if (!in.buffer) in.buffer = static_cast<uint8_t*>(dos_obtain_memory(ARCHIVE_BUFFER_SIZE / 16));
    if (!in.buffer) {
        fail_extraction("out of memory");
        return -1;
    }
    load_next_block();
    return decoder.extract_failure ? -1 : 0;
}

int start_archive_input(uint16_t handle) {
    decoder.archive_input.archive_handle = handle;
    decoder.source = nullptr;
    int32_t size = dos_set_position(handle, 0, DOS_SEEK_END);
    dos_set_position(handle, 0, DOS_SEEK_START);
    return start_loading(size);
}

int start_archive_source(const ArchiveSource* from) {
    decoder.archive_input.archive_handle = 0;
    decoder.source = from;
    return start_loading(from->size);
}

uint32_t archive_stream_offset() {
    const ArchiveInput& in = decoder.archive_input;
    uint32_t loaded = uint32_t(decoder.archive_size_found - in.not_loaded);  // by all loads so far
    return loaded - (in.fill - in.position);
}

int32_t archive_file_size() { return decoder.archive_size_found; }

// A load that fails gives a buffer of zeros in place of the archive's bytes, so that
// the readers go on harmlessly until their callers see the failure.
static void fail_load(const char* reason) {
    ArchiveInput& in = decoder.archive_input;
    fail_extraction(reason);
    std::memset(in.buffer, 0, ARCHIVE_BUFFER_SIZE);
    in.fill = ARCHIVE_BUFFER_SIZE;
    in.position = 0;
    in.failed_load = true;
}

// Asking for data past the end of the file means the archive ended before its
// end-of-archive header: it is truncated, and the install cannot be complete.
void load_next_block() {
    ArchiveInput& in = decoder.archive_input;
    uint32_t n = in.not_loaded < int32_t(ARCHIVE_BUFFER_SIZE) ? uint32_t(in.not_loaded)
                                                               : ARCHIVE_BUFFER_SIZE;
    if (n == 0) return fail_load(TRUNCATED_ARCHIVE);
    in.not_loaded -= int32_t(n);
    const ArchiveSource* source = decoder.source;
    int32_t got = source ? source->read(in.buffer, n) : dos_read_file(in.archive_handle, in.buffer, n);
    if (got != int32_t(n)) return fail_load("cannot read archive");
    in.fill = n;
    in.position = 0;
    in.failed_load = false;
}

void drop_failed_load() {
    ArchiveInput& in = decoder.archive_input;
    if (in.failed_load) in.position = in.fill;
}

uint16_t read_archive_byte() {
    ArchiveInput& in = decoder.archive_input;
    if (in.position == in.fill) load_next_block();
    return in.buffer[in.position++];
}

// The next count bytes of a value: in place when they lie wholly in the buffer, else
// gathered one by one into gathered across the load between them.
static const uint8_t* value_bytes(uint32_t count, uint8_t* gathered) {
    ArchiveInput& in = decoder.archive_input;
    if (in.position == in.fill) load_next_block();
    if (in.position + count <= in.fill) {
        const uint8_t* p = in.buffer + in.position;
        in.position += count;
        return p;
    }
    for (uint32_t i = 0; i < count; i++) gathered[i] = uint8_t(read_archive_byte());
    return gathered;
}

uint16_t read_archive_word() {
    uint8_t gathered[2];
    return read_le16(value_bytes(2, gathered));
}

uint32_t read_archive_long() {
    uint8_t gathered[4];
    return read_le32(value_bytes(4, gathered));
}

// A block that straddles the end of a load is moved in two parts, the rest of the
// buffer and the start of the next load, as byte after byte would bring them.
uint16_t read_archive_block(uint8_t* destination, uint16_t count) {
    ArchiveInput& in = decoder.archive_input;
    uint32_t done = 0;
    while (done < count) {
        if (in.position == in.fill) load_next_block();
        uint32_t take = in.fill - in.position;
        if (take > count - done) take = count - done;
        std::memcpy(destination + done, in.buffer + in.position, take);
        in.position += take;
        done += take;
    }
    return count;
}

void read_archive_block_crc(uint8_t* destination, uint16_t count) {
    read_archive_block(destination, count);
    crc_accumulate(destination, count);
}

// Whole blocks that a skip passes over are not read when the source can move on
// without them: the loads after it begin where reading would have begun them.
static void skip_whole_blocks(uint32_t* n) {
    ArchiveInput& in = decoder.archive_input;
    const ArchiveSource* source = decoder.source;
    if (!source || !source->skip) return;
    uint32_t whole = (*n - 1) / ARCHIVE_BUFFER_SIZE * ARCHIVE_BUFFER_SIZE;
    uint32_t unloaded = uint32_t(in.not_loaded) / ARCHIVE_BUFFER_SIZE * ARCHIVE_BUFFER_SIZE;
    if (whole > unloaded) whole = unloaded;
    if (whole == 0) return;
    source->skip(whole);
    in.not_loaded -= int32_t(whole);
    *n -= whole;
}

void skip_archive_bytes(uint32_t n) {
    ArchiveInput& in = decoder.archive_input;
    while (n > in.fill - in.position) {
        n -= in.fill - in.position;
        in.position = in.fill;
        skip_whole_blocks(&n);
        load_next_block();
        if (in.failed_load) return;
    }
    in.position += n;
}

void set_archive_position(uint32_t p) { decoder.archive_input.position = p; }
