// Canonical Huffman decoding tables: a direct table indexed by the next table_bits
// bits, and binary trees for the codes that are longer.
#pragma once
#include <cstdint>

constexpr uint16_t MAX_CODE_LENGTH = 16;
constexpr uint16_t TREE_NODES = 1019;  // 2 x 510 - 1: every alphabet's trees fit

extern uint16_t branch_zero[TREE_NODES];
extern uint16_t branch_one[TREE_NODES];

void build_decode_table(uint16_t count, const uint8_t* lengths, uint16_t table_bits,
                        uint16_t* table);
