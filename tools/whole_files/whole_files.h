// Whole files for the host tools: read at once, and written beside their target under a
// temporary name that takes the target's name only once everything was written, so that
// a reader sees the old file or the whole new one, never a half-written one.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// What read_whole_file gives: the file read, or why not.
constexpr int WHOLE_FILE_READ = 0;
constexpr int WHOLE_FILE_UNREADABLE = 1;
constexpr int WHOLE_FILE_TOO_LONG = 2;  // more than the limit: the rest is left unread
constexpr int WHOLE_FILE_MISSING = 3;   // nothing at the path
constexpr int WHOLE_FILE_FOLDER = 4;    // a folder
constexpr int WHOLE_FILE_NOT_A_FILE = 5;  // a FIFO, socket or character device: never opened
// The refusals of a path of the wrong kind (a folder, a FIFO, ...): the tools give them
// the status of a refused input, not that of a file that failed to read.
inline bool is_wrong_kind(int result) { return result == WHOLE_FILE_FOLDER || result == WHOLE_FILE_NOT_A_FILE; }
// Opens path for reading when it is a regular file or a block device (a floppy drive).
// Anything else is refused before it is opened, so that a FIFO never blocks the tool;
// the kind is checked again on the open file. Returns WHOLE_FILE_READ with *file set,
// or the refusal.
int open_input_file(const std::string& path, FILE** file);
// Reads the file at path into *data when it holds at most limit bytes. A longer one, or
// one without end (a device, a pipe), is refused once limit + 1 bytes have come, so that
// what is read is bounded by what the caller's format can hold.
int read_whole_file(const std::string& path, size_t limit, std::vector<uint8_t>* data);
// The reason for a refusal of read_whole_file or open_input_file, as "cannot be read",
// "is a folder" or "holds more than N bytes, more than WHAT can hold".
std::string whole_file_problem(int result, size_t limit, const std::string& what);

// The permission bits a new file gets (0666 less the process's umask).
unsigned new_file_mode();
// Opens a new file beside path for writing, with the permission bits mode; *temp
// receives its name. nullptr on failure (errno says why).
FILE* open_beside(const std::string& path, unsigned mode, std::string* temp);
// Closes the file and, when written is true and the close succeeds, renames it to path;
// otherwise removes it. true when path now holds the whole output (else errno says why).
bool finish_beside(FILE* file, const std::string& temp, const std::string& path, bool written);
// A file of open_beside that its caller renamed or removed itself: a signal no longer
// removes it.
void forget_beside(const std::string& temp);

// Why a tool may not put its output at path, or an empty string. The output is renamed
// into place, which would replace whatever is there: a path that exists and is neither
// a regular file nor a symbolic link (a device node, a FIFO, a folder) is refused, and a
// symbolic link is replaced, never followed. An output that is one of the inputs (the
// same device and inode) is refused, as writing it would destroy what is read.
std::string output_problem(const std::string& path, const std::vector<std::string>& inputs);
