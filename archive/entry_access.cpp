#include "archive/entry_access.h"

#include "archive/archive_input.h"
#include "archive/decoder_state.h"
#include "archive/extract.h"
#include "archive/extract_failure.h"
#include "archive/headers.h"
#include "archive/output.h"

void open_archive_entries() {
    if (decoder.extract_failure) return;
    if (search_main_header() < 0) return fail_extraction("no main header");
    if (fetch_header() == 0) fail_extraction("no main header");
}

int next_archive_entry() { return fetch_header(); }

const char* decode_archive_entry(EntryOutput output) {
    decoder.entry_output = output;
    const char* wrong = unpack_entry_data();
    decoder.entry_output = nullptr;
    if (const char* failure = take_extraction_failure()) return failure;
    return wrong ? "crc mismatch" : nullptr;
}

const char* entry_name_as_stored() {
    copy_header_name(decoder.name_as_stored, sizeof decoder.name_as_stored, false);
    return decoder.name_as_stored;
}

void skip_archive_entry() {
    int32_t& left = decoder.entry_header.packed_size;
    if (left > 0) skip_archive_bytes(uint32_t(left));
    left = 0;
}

const char* take_extraction_failure() {
    const char* failure = decoder.extract_failure;
    decoder.extract_failure = nullptr;
    drop_failed_load();
    return failure;
}
