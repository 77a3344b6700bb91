// Canonical Huffman decoding tables: a direct table indexed by the next table_bits
// bits, and binary trees for the codes that are longer.
#pragma once
#include <cstdint>

constexpr uint16_t MAX_CODE_LENGTH = 16;
constexpr uint16_t TREE_NODES = 1019;  // 2 x 510 - 1: every alphabet's trees fit

extern uint16_t branch_zero[TREE_NODES];
extern uint16_t branch_one[TREE_NODES];

// When paired is given, it receives the direct table once more with each symbol's
// code length beside it (symbol | length << 16), the roots of trees as
// node | PAIRED_TREE_ROOT, so that one lookup gives a short code whole.
constexpr uint32_t PAIRED_TREE_ROOT = 0x80000000;
void build_decode_table(uint16_t count, const uint8_t* lengths, uint16_t table_bits,
                        uint16_t* table, uint32_t* paired = nullptr);
