// The machine's control surface: what the program's start-up, the tools and the tests
// use to set the emulated PC up (its drives and media, faults, memory, keys and time)
// and to look at it (the run's files, the screen). The DOS layer, the adapter and the
// ports implement it; the installer's own code never includes this header.
#pragma once
#include <cstdint>

// ---- Start-up, by the ports (platform/host/host_options.cpp, front_ends.cpp) ----
// Parses the host options, maps the drives, starts the window or the headless runner.
// Returns -1 when the program should go on, else the exit status to end with
// (0 after --help / --version, 2 on a bad option).
int host_start(int argc, char** argv);
// Only checks the host options' form, acting on none of them (no folder is looked at,
// no window opens): the status host_start would return for the same options before it
// touches the host, -1 when they are good.
int host_parse_options(int argc, char** argv);
// The file that marks the set's first disk (the installer's form file, "INSTALL.FRM"),
// told before host_start: a current folder that holds it (or a Source.NNN) is the default
// A:, and a start drive without a disk waits for one that holds it
// (platform/host/start_disk_wait.cpp).
void host_set_first_disk_file(const char* name);
// Starts a headless machine with no key script and no drives (tools and tests), whose
// screen texts are not written on standard error.
void host_start_headless();
// Starts the bare port that in-process tests run under: the headless keyboard and
// virtual time, no script, an end that reports nothing.
void host_start_bare();
// Leaves the front end cleanly (writes what handles gathered, closes the window,
// reports the headless end).
void host_shutdown();
// Exit hook for in-process tests: when set, dos_exit calls it instead of ending the process.
void host_set_exit_hook(void (*hook)(int code));

// ---- Drives (platform/dos/dos_drives.cpp) ----
// A drive's medium is a host folder, a disk image file or a floppy device (a block
// device, read like an image); which one follows from what host_path is. Images and
// devices are write-protected disks and are never written.
int host_map_drive(char letter, const char* host_path);  // the drive's only medium; 0 on success
// Adds a medium to the drive's list, after those it holds; 0 on success.
int host_add_medium(char letter, const char* host_path);
// Puts the next medium of the drive's list in (after the last, the first again). Files
// opened on the medium taken out then fail with a general failure. Its index, or -1.
int host_change_medium(char letter);
// Puts the next medium into every drive that holds several (the window's Ctrl+F4, the
// key script's swap) and says so on standard error. The number of drives changed.
int host_change_media();
// Adds the disks of host_path (one, or each disk of a container) to the drive's list and
// puts the first of them in (a disk the user brings at run time) and says so on standard
// error; 0 on success.
int host_insert_medium(char letter, const char* host_path);
// Puts the drive's medium number index (0 for the first) in and says so on standard
// error; 0 on success.
int host_put_medium_in(char letter, int index);
// The first of the drive's media whose root holds the file name ("INSTALL.FRM", in any
// case), -1 for none.
int host_medium_holding(char letter, const char* name);
// The media of a drive: how many (0 when it is not mapped), which one is in (0 for the
// first, -1 when not mapped), and each one's name (its file or folder name; "" for none).
int host_medium_count(char letter);
int host_medium_in(char letter);
const char* host_medium_name(char letter, int index);
// Automatic disk change for drives with several media, on at start: a medium that has
// the file the program opens or looks for goes in when the one in the drive lacks it.
void host_set_auto_swap(int on);
void host_unmap_all_drives();
int host_set_current_drive(char letter);                  // 0 on success
int host_set_start_drive(char letter);  // the same, or an empty floppy drive (A:, B:)
char host_current_drive();
// Opens a host file outside every drive for reading, as a DOS handle (tools that read an
// archive named on their command line); 0 on failure.
uint16_t host_open_file(const char* host_path);
// Host path of a DOS path, for tests and tools ("" when it cannot be resolved).
const char* host_path_of(const char* dos_path);

// Fault injection: the next `times` operations of kind `operation` on drive `letter`
// fail with critical-error `code` (2 not ready, 0 write-protected, 10 write fault, ...).
enum HostOperation { HOST_OP_OPEN, HOST_OP_CREATE, HOST_OP_READ, HOST_OP_WRITE,
                     HOST_OP_FIND, HOST_OP_MKDIR, HOST_OP_CHDIR, HOST_OP_DELETE,
                     HOST_OP_FREE_SPACE, HOST_OP_ANY };
void host_inject_fault(char letter, HostOperation operation, int times, uint8_t code);
void host_clear_faults();
// Caps what writes on a drive may add to it, in bytes (a full disk); -1 removes the cap.
void host_set_drive_capacity(char letter, int64_t bytes);
// Overrides the free-space report of a drive (clusters, bytes per sector, sectors per cluster).
void host_set_free_space(char letter, uint16_t clusters, uint16_t bytes_per_sector,
                         uint16_t sectors_per_cluster);

// ---- Files of the run (platform/dos/dos_created_files.cpp) ----
// 1 once this run has created a file (or emptied one to write it), else 0.
int host_run_created_files();
// Closes and deletes the files this run created that are still open: a copy or an
// extraction cut short. The files it finished and closed stay.
void host_remove_open_created_files();

// ---- The screen in words (platform/dos/screen_words.cpp) ----
void host_set_quiet(int on);         // 1: no "screen:" lines on standard error
void host_set_english(int on);       // 1: the installer draws its own texts in English
const char* host_panel_english();    // the English of the panel's message ("" for none)
char host_disk_asked();              // the drive the panel asks a disk for ('A'), 0 for none
// Writes "installed: FOLDER" (the host folder of the installation) or "installed:
// nothing" on standard error.
void host_report_installation();
// The host folder of a finished installation, and that of its drive's root; "" for none.
const char* host_installed_folder();
const char* host_installed_drive_folder();

// ---- Memory (platform/dos/dos_memory.cpp) ----
void host_set_memory_budget(uint32_t bytes);  // conventional memory left for the program
uint32_t host_memory_free();

// ---- Keyboard, time, console (platform/dos/bios_keyboard.cpp, dos_console.cpp; virtual
// time: platform/host/virtual_time.cpp) ----
void host_queue_key(uint16_t code);
void host_set_ticks(uint32_t ticks);
void host_advance_ticks(uint32_t ticks);
// 0 freezes virtual time (tests that step it by hand); 1 lets polling advance it.
void host_set_time_running(int running);
uint32_t host_bell_count();
// 1 while the program waits in dos_read_ending_char: its work is done.
int host_waits_for_ending_key();

// ---- Adapter (platform/vga/vga_*.cpp) ----
uint8_t host_plane_byte(int plane, uint16_t offset);
void host_set_plane_byte(int plane, uint16_t offset, uint8_t value);
uint8_t host_video_mode();
int host_visible_rows();                 // 350, 400 or 480 in graphics modes
// Colour index of a pixel, through nothing (the planes' bits).
uint8_t host_pixel_index(int x, int y);
// 8-bit RGB of a pixel as shown: index -> attribute palette register -> DAC (6-bit to 8-bit).
void host_pixel_rgb(int x, int y, uint8_t rgb[3]);
void host_border_rgb(uint8_t rgb[3]);
// Writes the visible screen as a PNG in its exact colours; 0 on success
// (platform/host/screenshot.cpp).
int host_write_screenshot(const char* path);
