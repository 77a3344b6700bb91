// MS-DOS services as the installer uses them. Paths are DOS paths ("A:SOURCE.001",
// "C:\\VEXO", "temp.arj") resolved against the current drive and the current
// directory of each drive. Results follow DOS: a handle or 0, a count or 0 / -1.
#pragma once
#include <cstdint>

#include "platform/common/dos_names.h"  // dos_upper_case, DOS's case rule for names

enum { DOS_SEEK_START = 0, DOS_SEEK_END = 2 };

// Files by handle. Handle 0 is never valid, so it marks failure.
uint16_t dos_create_file(const char* path);                            // empties an existing file
uint16_t dos_open_file(const char* path);                              // for reading
int32_t dos_read_file(uint16_t handle, void* dest, uint32_t count);    // count read, 0 on failure
int32_t dos_write_file(uint16_t handle, const void* src, uint32_t count); // count written, -1 on failure
int32_t dos_set_position(uint16_t handle, int32_t offset, int origin); // new position, -1 on failure
int dos_close_file(uint16_t handle);                                   // 1, or 0 on failure
int dos_delete_file(const char* path);                                 // 0 on success

// Directories and drives.
int dos_make_directory(const char* path);    // 0 on success
int dos_change_directory(const char* path);  // 0 on success
int dos_find_first(const char* path);        // 0 when a file or directory matches

struct DosFreeSpace {
    uint16_t available_clusters;
    uint16_t bytes_per_sector;
    uint16_t sectors_per_cluster;
};
int dos_free_space(uint8_t drive_number, DosFreeSpace* out);  // drive 1 = A:; 0 on success, -1 no drive

// Conventional memory in 16-byte paragraphs; nullptr when not enough is free.
void* dos_obtain_memory(uint16_t paragraphs);
void dos_release_memory(void* block);

// The command interpreter: "X:", "cd \\" and "del NAME >>nul". 0 when it ran the line.
int dos_run_command(const char* line);

// Critical errors (interrupt 0x24). The handler gets DOS's two inputs: not_disk is
// non-zero when the error does not concern a disk; code is the error code. It answers
// 0 ignore, 1 retry (2 abort is never returned: the installer ends the program itself).
typedef int (*CriticalErrorHandler)(uint16_t not_disk, uint8_t code);
void dos_set_critical_error_handler(CriticalErrorHandler handler);
// The drive (0 = A:) of the disk error the handler is answering now, which DOS hands
// the handler with the error; -1 when none.
int dos_critical_drive();


// Console.
constexpr char BELL = 7;  // the character that sounds the bell
void dos_write_char(char c);  // standard output; BEL (7) sounds the bell
int dos_read_char();          // waits; no echo; 0 then the scan code for a key without a character
// The same read for the key after which the program ends (its closing message): the
// host may give that key itself when it is asked to switch the PC off.
int dos_read_ending_char();

[[noreturn]] void dos_exit(int code);
