#include "tools/extract_arj/archive_check.h"

#include "archive/archive_input.h"
#include "archive/decoder_state.h"
#include "archive/entry_access.h"
#include "archive/extract.h"
#include "archive/headers.h"

const char* tool_refusal() {
    if (decoder.entry_header.entry_kind == KIND_DIRECTORY) return nullptr;
    if (decoder.entry_header.entry_kind == KIND_VOLUME_LABEL) return "volume label";
    if (decoder.entry_header.entry_kind == KIND_CHAPTER) return "chapter";
    return entry_refusal();
}

static void discard(const uint8_t*, uint16_t) {}

// Decodes the entry just read and tells it; false when its data did not verify. The
// stream then stands at the next header, or it failed: the entry is then not told and
// extract_failure says why.
static bool check_current_entry(void (*report)(const CheckedEntry&)) {
    const EntryHeader& e = decoder.entry_header;
    uint32_t start = archive_stream_offset();
    CheckedEntry c = {entry_name_as_stored(), e.pack_method, e.entry_size, start,
                      start + uint32_t(e.packed_size), nullptr};
    c.problem = tool_refusal();
    if (!c.problem && e.entry_kind != KIND_DIRECTORY) {
        c.problem = decode_archive_entry(discard);
    }
    // A stream that fails here ends the archive; the caller takes the failure up.
    skip_archive_entry();
    if (decoder.extract_failure) return false;
    report(c);
    return c.problem == nullptr;
}

bool check_archive_stream(ArchiveStream* stream, void (*report)(const CheckedEntry&),
                          const char** failure) {
    bool all_verified = true;
    start_archive_source(stream_source(stream));
    open_archive_entries();
    while (!decoder.extract_failure && next_archive_entry())
        all_verified &= check_current_entry(report);
    *failure = take_extraction_failure();
    return !*failure && all_verified;
}
