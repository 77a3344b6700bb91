// A whole file compressed with gzip, bzip2 or xz (disk1.img.gz), decompressed into
// memory through libarchive's compression filters, with a cap on what comes out so a
// small file cannot unpack into an unbounded one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum {
    COMPRESSED_NONE = 1,     // the bytes are not a compressed stream of these kinds
    COMPRESSED_DAMAGED = 2,  // a damaged stream, or more than the cap once decompressed
};

// The compression whose signature starts head ("gzip", "bzip2", "xz"), nullptr for none.
const char* compression_of(const uint8_t* head, size_t size);

// Decompresses input into *out (0); *filter names the compression ("gzip", "bzip2",
// "xz"), *reason says what is wrong otherwise.
int decompress_stream(const std::vector<uint8_t>& input, uint64_t cap, std::vector<uint8_t>* out,
                      std::string* filter, std::string* reason);
