// Extraction of temp.arj into the current directory.
#pragma once
#include <cstdint>

int extract_archive(uint16_t handle, int32_t total_size);

// Why the extraction ended with failure, set just before finish_install(0) is
// called ("bad header", "crc mismatch", ...); nullptr while nothing has failed.
extern const char* extract_failure;

// Told the outcome of every entry: its stored name, method and size, and why it was
// passed over (nullptr when it was extracted and verified). nullptr in the
// installer; tools set it.
typedef void (*EntryReport)(const char* name, uint16_t method, int32_t size,
                            const char* passed_over_because);
extern EntryReport entry_report;

// How an extraction that fails ends. Unset in the installer: the install then ends
// through finish_install with failure. A tool or a test that runs the extractor sets
// its own end, which is given the reason and must not return.
typedef void (*ExtractionEnd)(const char* reason);
extern ExtractionEnd extraction_end;

// Closes and deletes the file of an entry whose extraction did not finish: it is
// incomplete or unverified, and no damaged file may stay behind under a good name.
void discard_unfinished_entry();

// Discards the unfinished entry and releases the window an extraction that was ended
// from inside still holds, so that a tool can run another extraction in the process.
void release_extraction();
