#include "archive/entry_access.h"

#include "archive/archive_input.h"
#include "archive/extract.h"
#include "archive/extract_failure.h"
#include "archive/headers.h"
#include "archive/output.h"

void open_archive_entries() {
    if (extract_failure) return;
    if (search_main_header() < 0) return fail_extraction("no main header");
    if (fetch_header() == 0) fail_extraction("no main header");
}

int next_archive_entry() { return fetch_header(); }

const char* decode_archive_entry(EntryOutput output) {
    entry_output = output;
    const char* wrong = unpack_entry_data();
    entry_output = nullptr;
    if (const char* failure = take_extraction_failure()) return failure;
    return wrong ? "crc mismatch" : nullptr;
}

const char* entry_name_as_stored() {
    static thread_local char name[sizeof stored_name];
    copy_header_name(name, sizeof name, false);
    return name;
}

void skip_archive_entry() {
    if (entry_header.packed_size > 0) skip_archive_bytes(uint32_t(entry_header.packed_size));
    entry_header.packed_size = 0;
}

const char* take_extraction_failure() {
    const char* failure = extract_failure;
    extract_failure = nullptr;
    drop_failed_load();
    return failure;
}
