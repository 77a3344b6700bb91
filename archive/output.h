// What the stored copy and the two decoders share: the output file, the window, the
// written bytes' CRC and the progress report.
#pragma once
#include <cstdint>

constexpr uint16_t WINDOW_SIZE = 26624;          // the LZ77 history of methods 1-4
constexpr uint16_t WINDOW_PARAGRAPHS = 2048;     // obtained as a 32 KB block

extern thread_local uint16_t output_handle;
extern thread_local uint8_t* window;          // the current entry's history and output buffer
// A tool's decoding thread decodes into a window of its own, kept across its entries,
// in place of one obtained from DOS memory for each entry (DOS memory is the main
// thread's); nullptr otherwise.
extern thread_local uint8_t* own_window;
extern thread_local uint32_t output_crc;      // running CRC-32 of the entry's data as archived
// A tool's receiver of the written bytes in place of output_handle (entry_access.h).
// Receives an entry's decoded bytes (after the text rule), in order.
typedef void (*EntryOutput)(const uint8_t* data, uint16_t count);
extern thread_local EntryOutput entry_output;
extern thread_local uint32_t output_size;     // bytes of the entry written so far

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
