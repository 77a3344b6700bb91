#include "tools/extract_arj/archive_check.h"

#include "archive/archive_input.h"
#include "archive/entry_access.h"
#include "archive/extract.h"
#include "archive/headers.h"
#include "tools/extract_arj/archive_run.h"

static bool verified;

const char* tool_refusal() {
    if (entry_header.entry_kind == KIND_DIRECTORY) return nullptr;
    if (entry_header.entry_kind == KIND_VOLUME_LABEL) return "volume label";
    if (entry_header.entry_kind == KIND_CHAPTER) return "chapter";
    return entry_refusal();
}

static void discard(const uint8_t*, uint16_t) {}
static void decode_discarding() { verified = decode_archive_entry(discard); }

bool check_current_entry(void (*report)(const CheckedEntry&)) {
    const EntryHeader& e = entry_header;
    uint32_t start = archive_stream_offset();
    CheckedEntry c = {entry_name_as_stored(), e.pack_method, e.entry_size, start,
                      start + uint32_t(e.packed_size), nullptr};
    c.problem = tool_refusal();
    if (!c.problem && e.entry_kind != KIND_DIRECTORY) {
        verified = false;
        if (!run_caught(decode_discarding)) c.problem = extract_failure ? extract_failure : "failed";
        else if (!verified) c.problem = "crc mismatch";
    }
    skip_archive_entry();
    report(c);
    return c.problem == nullptr;
}

static void (*reporting)(const CheckedEntry&);
static bool all_verified;

static ArchiveStream* checking;

static void check_entries() {
    start_archive_source(stream_source(checking));
    open_archive_entries();
    while (next_archive_entry()) all_verified &= check_current_entry(reporting);
}

bool check_archive_stream(ArchiveStream* stream, void (*report)(const CheckedEntry&),
                          const char** failure) {
    reporting = report;
    all_verified = true;
    checking = stream;
    bool whole = run_caught(check_entries);
    *failure = whole ? nullptr : (extract_failure ? extract_failure : "failed");
    return whole && all_verified;
}
