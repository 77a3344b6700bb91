// The test of an archive stream, for any tool: every entry decoded and its CRC-32
// compared, nothing written. Each entry is told with the byte range its packed data
// occupies in the joined stream (part_at names the part that holds it).
#pragma once
#include <cstdint>

#include "tools/extract_arj/archive_parts.h"

struct CheckedEntry {
    const char* name;      // as stored
    uint16_t method;
    int32_t size;
    uint32_t data_start;   // packed data: [data_start, data_end) of the stream
    uint32_t data_end;
    const char* problem;   // nullptr when verified; else why not ("crc mismatch", ...)
};

// Why the tools cannot give the entry just read, or nullptr: the installer's
// refusals, except that folders are given, and labels and chapters named as such.
const char* tool_refusal();
// Checks every entry of the stream; false when the archive itself ended with failure
// (*failure says why) or any entry did not verify.
bool check_archive_stream(ArchiveStream* stream, void (*report)(const CheckedEntry&),
                          const char** failure);
