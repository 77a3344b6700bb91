// What the kit's sub-commands share: whole files in and out, outputs that appear whole or
// not at all, and the programs the kit runs (arj, and its siblings formtool and mkdisks).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/whole_files/whole_files.h"

// Writes data to a temporary file beside path, with the permission bits mode, and renames
// it to path: a reader sees the old file or the whole new one. Returns an empty string or
// why it failed.
std::string write_file_whole(const std::string& path, const std::vector<uint8_t>& data,
                             unsigned mode);

// Runs a program with this argument vector (argv[0] found on PATH when it has no slash),
// never through a shell, in folder dir when dir is not empty, with standard input from
// /dev/null and standard output and error gathered into *output. Returns its exit status,
// or -1 when it could not be started or did not exit normally.
int run_program(const std::vector<std::string>& argv, const std::string& dir,
                std::string* output);

// The path of a program of the kit that lies beside the running setkit.
std::string sibling_program(const std::string& name);

// "1 byte", "2 bytes": a count of bytes as the kit's messages give it.
std::string bytes_text(uint64_t count);

// Prints "setkit: " and the text on standard error; returns status.
int kit_error(int status, const std::string& text);
