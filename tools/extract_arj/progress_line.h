// The progress of a long run on a terminal: one line, redrawn in place, with the bytes
// and entries done of the stream's total. It appears only once the run has taken
// about a second, so that small archives never show it, and it is wiped before each
// line of the report and at the end.
#pragma once
#include <cstdint>

// Whether a run should show progress: standard output is a terminal and the run is
// not quiet.
bool progress_wanted(bool quiet);
// A stream of entries entries and bytes decoded bytes begins; the clock starts with
// the first stream of the run.
void progress_start(long entries, int64_t bytes);
// Bytes decoded within the entry under way.
void progress_bytes(int64_t bytes);
// An entry of size bytes is done (told in place of the bytes told while under way).
void progress_entry_done(int64_t size);
// Wipes the line, if drawn, before other output goes to the terminal.
void progress_clear();
// The stream is done: the line is wiped and nothing more is drawn until the next start.
void progress_stop();
