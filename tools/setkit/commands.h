// The sub-commands of setkit. Each takes its name and the arguments after it as an
// argument vector (argv[0] its name) and returns the exit status: 0 done, 1 a failure or
// (check) a fault found, 2 bad input or usage.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

int stamp_command(int argc, char** argv);
int make_command(int argc, char** argv);
int check_command(int argc, char** argv);
int remake_command(int argc, char** argv);

// New values for a copy of a program's config block; an empty text keeps the value there.
struct StampChanges {
    std::string archive_size;
    std::string unpacked_size;
    std::string source_drive;
    std::string install_path;
    std::string form_file;
    int fuse = -1;   // 1 fuse, 0 unfuse, -1 keep
};

// Writes a copy of program to out with the changes; returns 0, 1 when the copy could not be
// written, 2 when the program cannot be read or it or the values are refused (the reason
// printed).
int stamp_copy(const std::string& program, const std::string& out, const StampChanges& changes);

struct ConfigValues;

// Reads a program and the values of its config block; on failure prints why and returns
// 2 (it cannot be read, has no block or several). block_at is where the block begins.
int load_program(const std::string& program, std::vector<uint8_t>* bytes, size_t* block_at,
                 ConfigValues* values);
