// The output side of an entry: the window the decoders fill, and the writes of the
// extracted bytes with the text rule and their CRC.
#include "archive/output.h"

#include "archive/crc32.h"
#include "archive/extract.h"
#include "archive/extract_failure.h"
#include "archive/headers.h"
#include "platform/dos/dos.h"

thread_local uint16_t output_handle;
thread_local uint8_t* window;
thread_local uint8_t* own_window;
thread_local uint32_t output_crc;
thread_local EntryOutput entry_output;
thread_local uint32_t output_size;

static thread_local uint8_t text_bytes[WINDOW_SIZE];  // a text entry's bytes with bit 7 cleared

uint8_t* obtain_window() {
    window = own_window ? own_window : static_cast<uint8_t*>(dos_obtain_memory(WINDOW_PARAGRAPHS));
    if (!window) fail_extraction("out of memory");
    return window;
}

void release_window() {
    if (window && window != own_window) dos_release_memory(window);
    window = nullptr;
}

// The CRC covers the entry's data as archived. A 7-bit text entry made on another
// system is then written with only the low 7 bits of each byte; line ends are never
// changed. A write that does not take every byte (a full disk) ends the extraction:
// the file would be incomplete. After a failure nothing more is written.
void write_entry_bytes(const uint8_t* data, uint16_t count) {
    const EntryHeader& e = entry_header;
    if (extract_failure) return;
    output_crc = crc_update(output_crc, data, count);
    output_size += count;
    if (e.entry_kind == KIND_TEXT && e.host_system != 0) {
        for (uint16_t i = 0; i < count; i++) text_bytes[i] = data[i] & 0x7F;
        data = text_bytes;
    }
    if (entry_output) entry_output(data, count);
    else if (dos_write_file(output_handle, data, count) != count) fail_extraction("write failed");
}

void flush_window() {
    report_progress(WINDOW_SIZE);
    write_entry_bytes(window, WINDOW_SIZE);
}

void flush_last_window(uint32_t r) {
    if (r > 0) write_entry_bytes(window, uint16_t(r));
    report_progress(int32_t(r));
}

void report_progress(int32_t n) {
    if (!extract_failure && extraction_calls->progress) extraction_calls->progress(n);
}
