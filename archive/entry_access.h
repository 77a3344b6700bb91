// Tools' way through an archive: the headers one at a time, and each entry's data
// decoded into the tool's own output and checked against its CRC-32, without the
// installer's file creation, names, messages or progress bars. A failure is kept in
// extract_failure, as in the installer: the calls below then do nothing more, and the
// tool takes it up with take_extraction_failure.
#pragma once
#include <cstdint>

#include "archive/output.h"  // EntryOutput

// Finds and reads the main header of the stream the archive input was started on
// (nothing when that start failed).
void open_archive_entries();
// Reads the next header into entry_header and stored_name; 0 at the end of the archive
// and on failure.
// The stream then stands at the entry's packed data (archive_stream_offset()).
int next_archive_entry();
// The name of the entry just read as its header holds it, without the installer's
// changes (bit 7 cleared for other systems, '/' made '\'): what archivers show and
// create, UTF-8 names from UNIX included. At most 511 bytes.
const char* entry_name_as_stored();
// Decodes the entry just read through output; nullptr when its size and CRC-32 matched
// and nothing failed, else why not: the failure recorded (taken, as by
// take_extraction_failure), or "crc mismatch".
const char* decode_archive_entry(EntryOutput output);
// Passes over the entry's packed data that is still unread.
void skip_archive_entry();
// The failure recorded since the last call (nullptr when none), cleared so that the
// tool can go on: with the next entry when the stream itself still reads, else with
// the next input.
const char* take_extraction_failure();
