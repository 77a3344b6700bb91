// Canonical Huffman decoding tables: a direct table indexed by the next table_bits
// bits, and binary trees for the codes that are longer.
#pragma once
#include <cstdint>

constexpr uint16_t MAX_CODE_LENGTH = 16;
constexpr uint16_t TREE_NODES = 1019;  // 2 x 510 - 1: every alphabet's trees fit

// A direct table entry gives a short code whole: symbol << 8 | code length, so that
// one lookup tells both what was read and how many bits it took. The entry of a
// longer code's first table_bits bits is the root of its tree, node |
// TREE_ROOT_ENTRY; the trees' leaves are symbols (below the alphabet's size).
constexpr uint32_t TREE_ROOT_ENTRY = 0x80000000;
inline uint32_t table_entry(uint32_t symbol, uint32_t length) { return symbol << 8 | length; }
// Lengths that do not make a canonical code fail the extraction ("bad table"); the
// table is then not to be used.
void build_decode_table(uint16_t count, const uint8_t* lengths, uint16_t table_bits,
                        uint32_t* table);
