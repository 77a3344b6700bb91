// The installer's config block inside a program file: finding it by its marker, reading
// its five values, checking new values against the installer's limits, and writing them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ConfigValues {
    std::string archive_size;
    std::string unpacked_size;
    std::string source_drive;
    std::string install_path;
    std::string form_file;
    bool fused = false;   // the block begins "FUSE:": the program ends at once
};

// Where the block begins in the program's bytes (just after its marker). Returns an empty
// string, or why the file is refused: no marker, or more than one.
std::string find_config_block(const uint8_t* program, size_t size, size_t* block_at);

// The values a block holds. A fused block keeps its values after the "FUSE:".
std::string read_config_block(const uint8_t* block, ConfigValues* values);

// Each value checked against what the installer can use; empty when all are usable.
std::string check_config_values(const ConfigValues& values);

// The bytes the values take in the block, with their terminators and any FUSE:.
size_t config_block_bytes(const ConfigValues& values);
// Empty when the values fit the block, else how many bytes they need and what to cut
// from which value so that they fit.
std::string config_block_problem(const ConfigValues& values);

// The block's bytes for values that passed the check; the bytes after the last string are
// zero.
std::vector<uint8_t> make_config_block(const ConfigValues& values);

// One check of check_config_values, used also for the options of setkit make.
std::string check_install_path(const std::string& path);
std::string check_source_drive(const std::string& drive);

// Empty, or a warning for an install path of more than one level: the installer makes
// every directory of the path anew and refuses the path when one above the last exists.
std::string install_path_levels_warning(const std::string& path);
