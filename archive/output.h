// What the stored copy and the two decoders share: the output file, the window, the
// written bytes' CRC and the progress report.
#pragma once
#include <cstdint>

constexpr uint16_t WINDOW_SIZE = 26624;          // the LZ77 history of methods 1-4
constexpr uint16_t WINDOW_PARAGRAPHS = 2048;     // obtained as a 32 KB block

// A tool's receiver of an entry's decoded bytes (after the text rule), in order, in
// place of the output file (entry_access.h).
typedef void (*EntryOutput)(const uint8_t* data, uint16_t count);

// The window, or nullptr after recording the failure.
uint8_t* obtain_window();
void release_window();
void write_entry_bytes(const uint8_t* data, uint16_t count);
// The window is full: show it in the bars and write it out.
void flush_window();
// The entry is complete: write the part of the window filled since the last flush, then
// report it (with r = 0 this is the entry-start report, which clears the entry bar).
void flush_last_window(uint32_t r);
// Tells the running extraction's progress call, unless the extraction has failed.
void report_progress(int32_t n);
void copy_stored_entry();
// Decodes the current entry by its method through write_entry_bytes and passes over
// packed bytes the decoder did not take. nullptr when the data has the size and the
// CRC-32 its header gives, else what is wrong ("size mismatch", "crc mismatch").
const char* unpack_entry_data();
void unpack_lz_huffman();
void unpack_method4();
