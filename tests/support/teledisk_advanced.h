// The writer of TeleDisk's advanced kind, which no packaged tool writes: a normal
// TeleDisk image (as dsktrans makes it) turned into the advanced one, everything after
// the header compressed with LZSS and the adaptive Huffman code of the reader's model.
// The tests and the fuzz seeds make their advanced images with it.
#pragma once
#include <cstdint>
#include <vector>

// The bytes compressed as the reader's lzh_decode takes them.
std::vector<uint8_t> lzh_encode(const std::vector<uint8_t>& in);
// The advanced image of a normal one ("TD" to "td", the header's CRC made again).
std::vector<uint8_t> teledisk_advanced_of(const std::vector<uint8_t>& normal);
