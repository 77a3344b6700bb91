// Everything one decoding works on, in one place: the archive stream, the header just
// read, the bit reader, the code tables, the entry's output and the failure. Each
// thread has its own (decoder), so that a tool may decode entries side by side; the
// installer has one thread, and so one decoder. It starts zeroed and needs no set-up:
// every reader starts its part of it before use.
#pragma once
#include <cstdint>

#include "archive/archive_input.h"
#include "archive/bit_reader.h"
#include "archive/decode_table.h"
#include "archive/extract.h"
#include "archive/headers.h"
#include "archive/output.h"

// The alphabets of methods 1-3 and the bits of their direct tables.
constexpr uint16_t SYMBOL_COUNT = 510, LENGTH_CODE_COUNT = 19, DISTANCE_COUNT = 17;
constexpr uint16_t SYMBOL_TABLE_BITS = 12, AUX_TABLE_BITS = 8;
// The bits of method 4's lookups of its fixed codes (each holds a whole prefix).
constexpr uint32_t LENGTH_LOOKUP_BITS = 8, DISTANCE_LOOKUP_BITS = 4;
constexpr uint16_t STORED_NAME_SIZE = 512;  // a name of at most 511 bytes and its NUL
constexpr uint16_t WORK_AREA_SIZE = 4096;   // the stored copy's pieces

struct DecoderState {
    // The archive stream.
    ArchiveInput archive_input;
    int32_t archive_size_found;   // size of the archive when its input started
    const ArchiveSource* source;  // a tool's stream, or nullptr for the DOS handle
    uint32_t crc_register;        // running header CRC; callers start it at 0xFFFFFFFF

    // The header read last.
    EntryHeader entry_header;
    uint8_t header_bytes[MAX_HEADER_SIZE];
    uint16_t basic_header_size;               // the size of that header
    char stored_name[STORED_NAME_SIZE];       // its name in DOS form
    char name_as_stored[STORED_NAME_SIZE];    // its name as archived (entry_name_as_stored)

    // The bit reader, and the zero bits it put in after the entry's packed data.
    BitReader bit_reader;
    uint32_t padding_bits;

    // Methods 1-3: the code lengths and tables of the current block.
    uint8_t symbol_lengths[SYMBOL_COUNT];
    uint32_t symbol_table[1 << SYMBOL_TABLE_BITS];
    uint8_t aux_lengths[LENGTH_CODE_COUNT];
    uint32_t aux_table[1 << AUX_TABLE_BITS];
    ValueEntry distance_table[1 << AUX_TABLE_BITS];  // aux_table read as distances
    uint16_t branch_zero[TREE_NODES];                // the trees of codes longer than
    uint16_t branch_one[TREE_NODES];                 // a direct table
    uint32_t codes_left_in_block;

    // Method 4: its fixed codes as lookups.
    ValueEntry length_codes[1 << LENGTH_LOOKUP_BITS];
    ValueEntry distance_codes[1 << DISTANCE_LOOKUP_BITS];

    // The entry's output.
    uint16_t output_handle;
    char output_name_created[STORED_NAME_SIZE];  // the DOS name of the file being written
    uint8_t* window;       // the entry's history and output buffer
    // A tool's decoding thread decodes into a window of its own, kept across its
    // entries, in place of one obtained from DOS memory for each entry (DOS memory is
    // the main thread's); nullptr otherwise.
    uint8_t* own_window;
    uint32_t output_crc;   // running CRC-32 of the entry's data as archived
    uint32_t output_size;  // bytes of the entry written so far
    // A tool's receiver of the written bytes in place of output_handle
    // (entry_access.h); nullptr for the file.
    EntryOutput entry_output;
    uint8_t work_area[WORK_AREA_SIZE];  // the stored copy's piece
    uint8_t text_bytes[WINDOW_SIZE];    // a text entry's bytes with bit 7 cleared

    // The calls upward of the extraction that is running; nullptr between extractions
    // and for a tool's own reading (entry_access.h): nothing is called.
    const ExtractionCalls* extraction_calls;
    // Why the extraction failed ("bad header", "crc mismatch", ...): the first failure
    // found, kept until the next extraction starts or a tool takes it up
    // (take_extraction_failure, entry_access.h); nullptr while nothing has failed. The
    // readers record it and go on with harmless values; the decoders and the entry
    // loop stop at their next boundary, and nothing is written or drawn after it.
    const char* extract_failure;
};
extern thread_local DecoderState decoder;
