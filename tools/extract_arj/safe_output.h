// Where an entry lands under the output folder: the stored path made safe, the
// folders walked one at a time without following symbolic links, the data written
// under a temporary name beside the target and renamed over it only once verified.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// The components of a stored name, split at the host system's separators; nullptr,
// or why the name is unsafe (absolute, drive letter, a ".." component, empty).
const char* safe_path(const char* stored, uint8_t host_system, uint8_t flags,
                      std::vector<std::string>* components);
std::string joined_path(const std::vector<std::string>& components);

// The folder of components[0 .. count - 1] below root, made where missing; a file
// descriptor, or -1 with *why set (a symbolic link or a file in the way, the host's
// reason).
int open_folder(int root, const std::vector<std::string>& components, size_t count,
                const char** why);

// The stored copy and the decoders hand over 4 KB and 26 KB pieces; gathering them
// into writes of this size saves most host calls of a large file.
constexpr size_t GATHER_BYTES = 256 * 1024;

struct PendingFile {
    int folder = -1;      // the target's folder
    int fd = -1;          // the temporary file
    std::string name;     // the target's name in folder
    std::string temp;     // the temporary name in folder
    std::vector<uint8_t> gathered;  // written bytes not yet in the file
    int removal_slot = -1;  // the temporary file's listing for removal on a signal
    int error = 0;          // the host's reason (errno) when a write failed
};
// The permission bits a file of the entry is created with (the umask then applies):
// an entry made on UNIX keeps its own, without set-uid, set-gid and sticky bits; one
// from any other system gets read and write for all.
unsigned file_mode(uint8_t host_system, uint16_t access_mode);
// Creates a temporary file beside name in folder with the permission bits mode (less
// the umask), for about size bytes (room to gather them is taken for no more); 0, or
// -1 with *why set. A mode without write permission still gives a file open for
// writing, as the file is new.
int begin_file(int folder, const std::string& name, unsigned mode, int64_t size, PendingFile* file,
               const char** why);
// Adds bytes to the file. They are gathered and reach it in large writes; 0, or -1
// when a write of gathered bytes failed (file->error says why).
int write_file(PendingFile* file, const uint8_t* data, size_t count);
// Writes the gathered bytes, gives the file its modification time and renames it over
// name (only when nothing is there unless overwrite); 0, or -1 with *why set. The
// temporary file is gone after.
int finish_file(PendingFile* file, time_t modified, bool overwrite, const char** why);
// Removes the temporary file of an entry that was not verified.
void abandon_file(PendingFile* file);
// The host's reason for error as a reason of an entry's line ("no space left on
// device"), after what when it is given; valid until the next call.
const char* host_error_text(int error, const char* what = nullptr);
// The run's status for an entry whose output failed with why (run_status.h): something
// in the way left alone (a file not overwritten, a symbolic link, a file or folder
// where the other belongs) is a warning, the host's refusal a write failure.
int output_problem_status(const char* why);

// True when something (of any kind) is called name in folder.
bool name_taken(int folder, const std::string& name);

// The stored time of an entry as a host time: a DOS date and time in local time, or
// the UNIX time that archives made on UNIX carry.
time_t entry_time(uint32_t stored, uint8_t host_system);
// Sets a folder's modification time (after its files have been written).
void set_folder_time(int folder, time_t modified);
