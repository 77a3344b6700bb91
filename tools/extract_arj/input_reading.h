// Reading one INPUT of the archive tools with its further volumes: its entries
// listed, tested, or extracted under an output folder with their stored paths and
// dates, one line per entry on standard output, problems of the input on standard
// error.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// READ_PIPE writes the entries' bytes to standard output (every line then goes to
// standard error); READ_MATCH only finds which chosen names match and says nothing.
enum ReadMode { READ_EXTRACT, READ_LIST, READ_TEST, READ_PIPE, READ_MATCH };

struct ReadOptions {
    ReadMode mode = READ_EXTRACT;
    int output_root = -1;    // the output folder, open (extraction only)
    bool junk = false;       // every file into the output folder by its bare name
    bool overwrite = false;  // replace existing files
    bool quiet = false;      // lines only for problems
    bool technical = false;  // the listing as blocks of "Key = value" lines
    bool progress = false;   // a progress line on the terminal (progress_line.h)
    int threads = 1;             // entries decoded side by side on this many threads
    bool threads_chosen = false; // by -T: every entry is decoded aside, whatever its size
};

// Reads one INPUT: an archive, the first volume of a multi-volume archive or the first
// disk of a set (one path), or disk images in order that hold one set; of its entries
// those that entry_chosen takes (entry_selection.h). The run's status for it
// (run_status.h): 0 when every entry read was given and verified, else the worst of
// what was not.
int read_input(const std::vector<std::string>& input, const ReadOptions& options);
// Whether the last read_input could open its input (its first volume or disk).
bool input_was_opened();
// The folders that extractions made from folder entries get their stored times
// (after all their files were written).
void set_folder_times(int output_root);
// One line for an entry: name, method, size and what became of it. An entry given
// (status 0) is told on standard output, a problem on standard error, and its status
// (run_status.h) raises the input's.
void print_entry(const char* name, uint16_t method, int32_t size, const char* outcome,
                 int status);
