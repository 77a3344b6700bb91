// Extraction of temp.arj into the current directory.
#pragma once
#include <cstdint>

// Told the outcome of every entry: its stored name, method and size, and why it was
// passed over (nullptr when it was extracted and verified).
typedef void (*EntryReport)(const char* name, uint16_t method, int32_t size,
                            const char* passed_over_because);

// What the extraction calls upward: the installer fills it with its bars and its pause,
// a tool with its own report. Any member may be nullptr (nothing is done then).
struct ExtractionCalls {
    void (*input_started)();       // temp.arj is open: the bars get their clean background
    void (*entry_starting)();      // an entry is about to be created ("解壓完成度")
    // n bytes of the entry in stored_name were written; 0 when the entry begins.
    void (*progress)(int32_t n);
    EntryReport report;
    void (*pause)(uint16_t ticks);  // method 4 ends each entry with this wait
};

// Extracts every entry through calls. 0 when the archive ended with its end header, 1
// when the extraction ended with failure (decoder.extract_failure says why,
// decoder_state.h); the entry that was being written is then removed.
int extract_archive(uint16_t handle, const ExtractionCalls& calls);

// Closes and deletes the file of an entry whose extraction did not finish: it is
// incomplete or unverified, and no damaged file may stay behind under a good name.
void discard_unfinished_entry();
