// The extraction step: every supported entry of the archive lands in the current
// directory under its bare name, verified against the CRC-32 its header carries.
#include <cstring>

#include "archive/archive_input.h"
#include "archive/extract.h"
#include "archive/extract_failure.h"
#include "archive/headers.h"
#include "archive/output.h"
#include "driver/installer.h"
#include "platform/dos.h"
#include "screen/text.h"

const char* extract_failure;
EntryReport entry_report;
int32_t overall_total;

static const char DECOMPRESSING[] = "\xb8\xd1\xc0\xa3\xc1\x59....";  // 解壓縮....
static const char PROGRESS_CAPTION[] = "\xb8\xd1\xc0\xa3\xa7\xb9\xa6\xa8\xab\xd7";  // 解壓完成度

[[noreturn]] void fail_extraction(const char* reason) {
    extract_failure = reason;
    finish_install(0);
}

void release_extraction() {
    entry_output = nullptr;
    release_window();
    if (output_handle) dos_close_file(output_handle);
    output_handle = 0;
}

static void report_entry(const char* passed_over_because) {
    if (entry_report)
        entry_report(stored_name, entry_header.pack_method, entry_header.entry_size,
                     passed_over_because);
}

// The file is created under its bare DOS name only: what follows name_start must not
// be empty, "." or "..", and must hold no drive and no separator, so that nothing an
// archive says can place a file outside the install directory.
static const char* output_name(char* name) {
    size_t len = std::strlen(stored_name);
    if (entry_header.name_start > len) return "name start beyond the name";
    std::strcpy(name, stored_name + entry_header.name_start);
    if (name[0] == 0 || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return "not a file name";
    if (std::strpbrk(name, ":\\/")) return "not a bare file name";
    if (entry_header.host_system != 0)
        for (char* c = name; *c; c++)
            if (*c >= 'a' && *c <= 'z') *c = char(*c - 'a' + 'A');
    return nullptr;
}

// Method 0: the packed bytes are the file, moved in pieces through one work area.
void copy_stored_entry() {
    static uint8_t work_area[4096];
    report_progress(0);
    while (entry_header.packed_size > 0) {
        uint16_t n = entry_header.packed_size < 4096 ? uint16_t(entry_header.packed_size) : 4096;
        read_archive_block(work_area, n);
        report_progress(n);
        entry_header.packed_size -= n;
        write_entry_bytes(work_area, n);
    }
}

uint32_t unpack_entry_data() {
    output_crc = 0xFFFFFFFF;
    switch (entry_header.pack_method) {
    case 0: copy_stored_entry(); break;
    case 4: unpack_method4(); break;
    default: unpack_lz_huffman(); break;
    }
    // Packed bytes the decoder did not take (another writer's padding) are passed
    // over, so that the next header is read where it begins.
    if (entry_header.packed_size > 0) skip_archive_bytes(uint32_t(entry_header.packed_size));
    return ~output_crc;
}

void extract_entry() {
    const char* refusal = entry_refusal();
    if (refusal) {
        entry_supported();
        report_entry(refusal);
        return;
    }
    draw_text(280, 280, 15, PROGRESS_CAPTION);
    char name[sizeof stored_name];
    const char* bad_name = output_name(name);
    output_handle = bad_name ? 0 : dos_create_file(name);
    if (output_handle == 0) {
        skip_archive_bytes(uint32_t(entry_header.packed_size));
        report_entry(bad_name ? bad_name : "cannot be created");
        return;
    }
    uint32_t crc = unpack_entry_data();
    dos_close_file(output_handle);
    output_handle = 0;
    if (crc != entry_header.entry_crc) fail_extraction("crc mismatch");
    report_entry(nullptr);
}

void run_entry_loop() {
    if (search_main_header() < 0) fail_extraction("no main header");
    if (fetch_header() == 0) fail_extraction("no main header");
    while (fetch_header()) extract_entry();
}

int extract_archive(uint16_t handle, int32_t total_size) {
    extract_failure = nullptr;
    show_message(DECOMPRESSING);
    start_archive_input(handle);
    reset_progress_display();
    overall_total = total_size;
    run_entry_loop();
    return 0;
}
