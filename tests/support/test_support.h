// Helpers shared by the tests: running the real programs, temporary folders, files, PNGs.
#pragma once
#include <png.h>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Runs a shell command line (the tests' own, never a user's) and returns its exit status,
// or -1 when it did not exit normally.
int run_command(const std::string& command_line);
// Same, and captures standard output and standard error together into *output.
int run_command_output(const std::string& command_line, std::string* output);
// Same, for one program whose files may grow to at most `blocks` blocks (512 bytes or
// 1 KB, as the shell counts them), with the limit's signal ignored: a write past the
// limit fails, as on a full disk.
int run_with_file_size_limit(int blocks, const std::string& command_line, std::string* output);
// Same, for one program whose address space may grow to at most `kilobytes` KB: an
// allocation past the limit fails, as on a machine out of memory.
int run_with_memory_limit(long kilobytes, const std::string& command_line, std::string* output);

// A headless run of one of the installer programs.
struct HeadlessRun {
    int status = -1;
    std::string output;     // standard output and standard error
    std::string shot_dir;   // where shot=NAME wrote NAME.png
};
// Runs program headless from a fresh folder with the key script and the extra host
// options (each passed as one argument).
HeadlessRun run_headless(const std::string& program, const std::string& keys,
                         const std::vector<std::string>& options);

// Runs a shell command line that the test needs to succeed; when it fails, the test fails
// with the command and its output.
void sh(const std::string& command_line);

// A run of a tool of this build with its words quoted one by one; the timeout ends a run
// that blocks.
struct ToolRun {
    int status = -1;
    std::string output;   // standard output and standard error
};
ToolRun run_tool(const std::string& tool, const std::vector<std::string>& args);

// The names of a folder's entries, sorted.
std::vector<std::string> names_in(const std::string& dir);

// A fresh empty folder under the build's temporary area, named after the test.
std::string make_temp_dir(const std::string& tag);
// A word in single quotes (its own quotes escaped), for the tests' own command lines.
std::string shell_quoted(const std::string& word);
// size bytes of a seeded pseudo-random sequence: data that does not pack.
std::string noise(size_t size, unsigned seed);

std::string read_file(const std::string& path);
bool write_file(const std::string& path, const std::string& data);
bool file_exists(const std::string& path);

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;   // width * height * 3
    const uint8_t* pixel(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};
bool load_png(const std::string& path, Image* image);

// A palette PNG as stored: one palette index a pixel, and the palette's entries.
struct IndexedPng {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;                  // width * height, rows top first
    std::vector<std::array<uint8_t, 3>> palette;   // red, green, blue
};
// False for a PNG that cannot be read or has no palette.
bool load_indexed_png(const std::string& path, IndexedPng* image);

// A picture to write as a PNG: indexed when it has a palette, else RGB, or RGBA when it
// has an alpha level for each pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;              // indexed pictures
    std::vector<uint8_t> rgb;                  // RGB pictures, 3 bytes a pixel
    std::vector<uint8_t> alpha;                // with rgb: one opacity a pixel, or none
    std::vector<png_color> palette;
};
bool write_png(const std::string& path, const Picture& picture);

// Path of a program or tool built beside the installer.
std::string bin_path(const std::string& name);
std::string source_path(const std::string& relative);
