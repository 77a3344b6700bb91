// Walks the headers of an ARJ archive in memory (its bytes in a string): where it ends and what it unpacks to.
#pragma once
#include <cstdint>
#include <string>

struct ArjSizes {
    uint64_t archive_length = 0;   // bytes up to and including the end-of-archive header
    uint64_t unpacked_size = 0;    // sum of the entries' original sizes
    int entries = 0;
};

// Returns an empty string on success, else what is wrong with the archive.
std::string read_arj_sizes(const std::string& archive, ArjSizes* sizes);
