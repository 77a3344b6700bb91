// The extraction step: every supported entry of the archive lands in the current
// directory under its bare name, verified against the CRC-32 its header carries.
#include <cstring>

#include "archive/archive_input.h"
#include "archive/decoder_state.h"
#include "archive/entry_access.h"
#include "archive/extract.h"
#include "archive/extract_failure.h"
#include "archive/headers.h"
#include "archive/output.h"
#include "platform/dos/dos.h"
#include "platform/common/dos_names.h"

void fail_extraction(const char* reason) {
    if (!decoder.extract_failure) decoder.extract_failure = reason;
}

void discard_unfinished_entry() {
    if (decoder.output_handle == 0) return;
    dos_close_file(decoder.output_handle);
    decoder.output_handle = 0;
    dos_delete_file(decoder.output_name_created);
}

static void report_entry(const char* passed_over_because) {
    if (decoder.extraction_calls->report)
        decoder.extraction_calls->report(decoder.stored_name, decoder.entry_header.pack_method,
                                         decoder.entry_header.entry_size, passed_over_because);
}

// Whether the name holds a drive or a directory separator. The second byte of a Big5
// character may be 0x5C, the code of '\\', and is stepped over as the DOS names do.
static bool has_separator(const char* name) {
    size_t len = std::strlen(name);
    for (size_t i = 0; i < len; i++) {
        if (dos_is_lead_byte(name, i, len)) i++;
        else if (name[i] == ':' || name[i] == '\\' || name[i] == '/') return true;
    }
    return false;
}

// The file is created under its bare DOS name only: what follows name_start must not
// be empty, "." or "..", and must hold no drive and no separator, so that nothing an
// archive says can place a file outside the install directory.
static const char* output_name(char* name) {
    size_t len = std::strlen(decoder.stored_name);
    if (decoder.entry_header.name_start > len) return "name start beyond the name";
    std::strcpy(name, decoder.stored_name + decoder.entry_header.name_start);
    if (name[0] == 0 || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return "not a file name";
    if (has_separator(name)) return "not a bare file name";
    if (decoder.entry_header.host_system != HOST_MSDOS)
        for (char* c = name; *c; c++)
            *c = dos_upper_case(*c);
    return nullptr;
}

// Method 0: the packed bytes are the file, moved in pieces through one work area.
void copy_stored_entry() {
    EntryHeader& e = decoder.entry_header;
    report_progress(0);
    while (e.packed_size > 0 && !decoder.extract_failure) {
        uint16_t n = e.packed_size < WORK_AREA_SIZE ? uint16_t(e.packed_size) : WORK_AREA_SIZE;
        read_archive_block(decoder.work_area, n);
        report_progress(n);
        e.packed_size -= n;
        write_entry_bytes(decoder.work_area, n);
    }
}

const char* unpack_entry_data() {
    decoder.output_crc = 0xFFFFFFFF;
    decoder.output_size = 0;
    switch (decoder.entry_header.pack_method) {
    case 0: copy_stored_entry(); break;
    case 4: unpack_method4(); break;
    default: unpack_lz_huffman(); break;
    }
    // Packed bytes the decoder did not take (another writer's padding) are passed
    // over, so that the next header is read where it begins.
    if (!decoder.extract_failure) skip_archive_entry();
    if (decoder.extract_failure) return decoder.extract_failure;
    const EntryHeader& e = decoder.entry_header;
    if (e.entry_size < 0 || decoder.output_size != uint32_t(e.entry_size)) return "size mismatch";
    if (~decoder.output_crc != e.entry_crc) return "crc mismatch";
    return nullptr;
}

// An entry whose name is refused is passed over; one that cannot be created (a folder
// or a read-only file of that name in the way) ends the extraction with failure, as it
// could not be installed. The entry is verified before its file is closed: every
// byte the header promises, and their CRC.
static void extract_entry() {
    const char* refusal = entry_refusal();
    if (refusal) {
        entry_supported();
        if (decoder.extract_failure) return;
        report_entry(refusal);
        return;
    }
    if (decoder.extraction_calls->entry_starting) decoder.extraction_calls->entry_starting();
    const char* bad_name = output_name(decoder.output_name_created);
    if (bad_name) {
        skip_archive_bytes(uint32_t(decoder.entry_header.packed_size));
        if (decoder.extract_failure) return;
        report_entry(bad_name);
        return;
    }
    decoder.output_handle = dos_create_file(decoder.output_name_created);
    if (decoder.output_handle == 0) return fail_extraction("cannot be created");
    if (const char* wrong = unpack_entry_data()) return fail_extraction(wrong);
    // The last of the entry's bytes reach the disk as the file is closed; a close that
    // fails leaves the file incomplete.
    int closed = dos_close_file(decoder.output_handle);
    decoder.output_handle = 0;
    if (!closed) {
        dos_delete_file(decoder.output_name_created);
        return fail_extraction("write failed");
    }
    report_entry(nullptr);
}

static void run_entry_loop() {
    open_archive_entries();
    while (!decoder.extract_failure && fetch_header()) extract_entry();
}

int extract_archive(uint16_t handle, const ExtractionCalls& calls) {
    decoder.extract_failure = nullptr;
    decoder.extraction_calls = &calls;
    if (start_archive_input(handle) == 0) {
        if (calls.input_started) calls.input_started();
        run_entry_loop();
    }
    if (decoder.extract_failure) discard_unfinished_entry();
    decoder.extraction_calls = nullptr;
    return decoder.extract_failure ? 1 : 0;
}
