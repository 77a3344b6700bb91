// Tools' way through an archive: the headers one at a time, and each entry's data
// decoded into the tool's own output and checked against its CRC-32, without the
// installer's file creation, names, messages or progress bars. Failures end through
// fail_extraction with extract_failure set, as in the installer; a tool catches them
// with its own extraction_end.
#pragma once
#include <cstdint>

#include "archive/output.h"  // EntryOutput

// Finds and reads the main header of the stream the archive input was started on.
void open_archive_entries();
// Reads the next header into entry_header and stored_name; 0 at the end of the archive.
// The stream then stands at the entry's packed data (archive_stream_offset()).
int next_archive_entry();
// The name of the entry just read as its header holds it, without the installer's
// changes (bit 7 cleared for other systems, '/' made '\'): what archivers show and
// create, UTF-8 names from UNIX included. At most 511 bytes.
const char* entry_name_as_stored();
// Decodes the entry just read through output; true when its size and CRC-32 matched.
bool decode_archive_entry(EntryOutput output);
// Passes over the entry's packed data that is still unread.
void skip_archive_entry();
