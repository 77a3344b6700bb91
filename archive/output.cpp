// The output side of an entry: the window the decoders fill, and the writes of the
// extracted bytes with the text rule and their CRC.
#include "archive/output.h"

#include "archive/crc32.h"
#include "archive/decoder_state.h"
#include "archive/extract.h"
#include "archive/extract_failure.h"
#include "archive/headers.h"
#include "platform/dos/dos.h"



uint8_t* obtain_window() {
    uint8_t* own = decoder.own_window;
    decoder.window = own ? own : static_cast<uint8_t*>(dos_obtain_memory(WINDOW_PARAGRAPHS));
    if (!decoder.window) fail_extraction("out of memory");
    return decoder.window;
}

void release_window() {
    if (decoder.window && decoder.window != decoder.own_window) dos_release_memory(decoder.window);
    decoder.window = nullptr;
}

// The CRC covers the entry's data as archived. A 7-bit text entry made on another
// system is then written with only the low 7 bits of each byte; line ends are never
// changed. A write that does not take every byte (a full disk) ends the extraction:
// the file would be incomplete. After a failure nothing more is written.
void write_entry_bytes(const uint8_t* data, uint16_t count) {
    const EntryHeader& e = decoder.entry_header;
    if (decoder.extract_failure) return;
    decoder.output_crc = crc_update(decoder.output_crc, data, count);
    decoder.output_size += count;
    if (e.entry_kind == KIND_TEXT && e.host_system != 0) {
        for (uint16_t i = 0; i < count; i++) decoder.text_bytes[i] = data[i] & 0x7F;
        data = decoder.text_bytes;
    }
    if (decoder.entry_output) decoder.entry_output(data, count);
    else if (dos_write_file(decoder.output_handle, data, count) != count)
        fail_extraction("write failed");
}

void flush_window() {
    report_progress(WINDOW_SIZE);
    write_entry_bytes(decoder.window, WINDOW_SIZE);
}

void flush_last_window(uint32_t r) {
    if (r > 0) write_entry_bytes(decoder.window, uint16_t(r));
    report_progress(int32_t(r));
}

void report_progress(int32_t n) {
    const ExtractionCalls* calls = decoder.extraction_calls;
    if (!decoder.extract_failure && calls && calls->progress) calls->progress(n);
}
