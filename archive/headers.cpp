// Locating and reading ARJ headers. Each header is
//   id 0x60 0xEA, size N (0: end of archive), N bytes of basic header, CRC-32 of
//   those bytes, then extended headers (size S, S bytes, CRC) up to a size of 0.
// The basic header holds the fixed fields, then the NUL-terminated name at offset
// fixed_size and a NUL-terminated comment.
#include "archive/headers.h"

#include "archive/archive_input.h"
#include "archive/crc32.h"
#include "archive/decoder_state.h"
#include "archive/extract.h"
#include "archive/extract_failure.h"
#include "platform/common/little_endian.h"


constexpr int32_t SEARCH_LIMIT = 25000;

// Reads N header bytes and their stored CRC; true when they agree.
static bool read_checked_header(uint16_t size) {
    decoder.crc_register = 0xFFFFFFFF;
    read_archive_block_crc(decoder.header_bytes, size);
    return read_archive_long() == ~decoder.crc_register;
}

// The main header sits at the start of a well-formed archive; a self-extracting or
// damaged one may have bytes before it, so the first load is scanned for an id whose
// header checks out and is of the main header's file type. A candidate whose header
// would run past the first load cannot be whole and is refused without reading on.
int32_t search_main_header() {
    const ArchiveInput& in = decoder.archive_input;
    int32_t limit = archive_file_size() - 2;
    if (limit > SEARCH_LIMIT) limit = SEARCH_LIMIT;
    for (int32_t p = 0; p < limit; p++) {
        const uint8_t* b = in.buffer + p;
        if (b[0] != 0x60 || b[1] != 0xEA) continue;
        if (uint32_t(p) + 4 > in.fill) break;
        uint16_t size = read_le16(b + 2);
        if (size < MIN_HEADER_SIZE || size > MAX_HEADER_SIZE) continue;
        if (uint32_t(p) + 4 + size + 4 > in.fill) continue;
        set_archive_position(uint32_t(p) + 4);
        if (read_checked_header(size) && decoder.header_bytes[6] == MAIN_HEADER_TYPE) {
            set_archive_position(uint32_t(p));
            return p;
        }
    }
    return -1;
}

static void parse_header_fields() {
    const uint8_t* h = decoder.header_bytes;
    EntryHeader& e = decoder.entry_header;
    e.fixed_size = h[0];
    e.made_by_version = h[1];
    e.needed_version = h[2];
    e.host_system = h[3];
    e.entry_flags = h[4];
    e.pack_method = h[5];
    e.entry_kind = h[6];
    e.modified_time = read_le32(h + 8);
    e.packed_size = int32_t(read_le32(h + 12));
    e.entry_size = int32_t(read_le32(h + 16));
    e.entry_crc = read_le32(h + 20);
    e.name_start = read_le16(h + 24);
    e.access_mode = read_le16(h + 26);
    e.host_extra = read_le16(h + 28);
}

void copy_header_name(char* out, size_t capacity, bool in_dos_form) {
    const EntryHeader& e = decoder.entry_header;
    uint32_t from = e.fixed_size;
    uint32_t n = 0;
    const uint8_t* h = decoder.header_bytes;
    while (from + n < decoder.basic_header_size && h[from + n] != 0 && n < capacity - 1) {
        char c = char(h[from + n]);
        if (in_dos_form && e.host_system != 0) c = char(c & 0x7F);
        if (in_dos_form && (e.entry_flags & ENTRY_SLASHES) && c == '/') c = '\\';
        out[n++] = c;
    }
    out[n] = 0;
}

// 0 also when the header is damaged or cannot be read (extract_failure says why).
static int failed_header(const char* reason) {
    fail_extraction(reason);
    return 0;
}

int fetch_header() {
    if (read_archive_word() != HEADER_ID) return failed_header("bad header id");
    uint16_t size = read_archive_word();
    if (decoder.extract_failure) return 0;
    if (size == 0) return 0;
    if (size > MAX_HEADER_SIZE) return failed_header("bad header size");
    if (!read_checked_header(size)) return failed_header("header crc mismatch");
    if (size < MIN_HEADER_SIZE) return failed_header("bad header size");
    parse_header_fields();
    decoder.basic_header_size = size;
    copy_header_name(decoder.stored_name, sizeof decoder.stored_name, true);
    for (uint16_t ext = read_archive_word(); ext != 0; ext = read_archive_word())
        skip_archive_bytes(uint32_t(ext) + 4);
    return decoder.extract_failure ? 0 : 1;
}

// Why an entry is refused, or nullptr when it can be extracted.
const char* entry_refusal() {
    const EntryHeader& e = decoder.entry_header;
    if (e.needed_version > 3) return "needs a newer version";
    if (e.entry_flags & ENTRY_GARBLED) return "password-protected";
    if (e.pack_method > 4) return "unknown method";
    if (e.pack_method == 4 && e.made_by_version == 1) return "method 4 of version 1";
    if (e.entry_kind != KIND_BINARY && e.entry_kind != KIND_TEXT) return "not a file";
    return nullptr;
}

bool entry_supported() {
    if (entry_refusal() == nullptr) return true;
    skip_archive_bytes(uint32_t(decoder.entry_header.packed_size));
    return false;
}
