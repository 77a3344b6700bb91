// TeleDisk's advanced compression: LZSS over a 4 KB window with the
// literals and match lengths coded by an adaptive Huffman code. The model is shared by
// the decoder and by the writer of test images, so both change the code alike.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr unsigned LZH_WINDOW = 4096;      // the ring buffer of what was output
constexpr unsigned LZH_MAX_MATCH = 60;     // the longest copy
constexpr unsigned LZH_MIN_MATCH = 3;      // copies are at least this long
constexpr unsigned LZH_SYMBOLS = 256 + LZH_MAX_MATCH - LZH_MIN_MATCH + 1;  // literals, then lengths
constexpr unsigned LZH_NODES = 2 * LZH_SYMBOLS - 1;
constexpr unsigned LZH_ROOT = LZH_NODES - 1;
constexpr uint8_t LZH_WINDOW_FILL = ' ';   // the window's bytes before any output

constexpr unsigned LZH_TOP_BITS = 7;      // code bits the decoder takes in one step
constexpr unsigned LZH_SENTINELS = 8;     // counts after the last node, above every count
constexpr unsigned LZH_SPARE = LZH_NODES + LZH_SYMBOLS;  // a parent slot no node reads

// The code tree, kept in the sibling order (frequencies never fall from node to node).
struct LzhModel {
    uint16_t freq[LZH_NODES + LZH_SENTINELS];  // each node's count, then the sentinels
    uint16_t parent[LZH_SPARE + 1];        // of each node, and (from LZH_NODES) of each symbol's
                                           // leaf; LZH_SPARE takes the writes for a leaf's child
    uint16_t child[LZH_NODES];             // a node's first child (the second follows it),
                                           // or LZH_NODES + symbol for a leaf
    // What the decoder takes the first LZH_TOP_BITS bits of a code by, built again when a
    // node it passes through trades places:
    uint16_t top[1 << LZH_TOP_BITS];       // the node those bits lead to from the root (low 10
                                           // bits) and how many they take (stopping at a leaf)
    uint8_t in_top[LZH_NODES];             // 1: a node that top passes through
    uint8_t top_stale;                     // 1: top must be built again
};

void lzh_model_start(LzhModel* model);
// Counts one more use of symbol and reorders the tree to keep the sibling order.
void lzh_model_update(LzhModel* model, unsigned symbol);

// How the upper 6 bits of a copy's distance are coded: codes of 3 to 8 bits, fewer for
// the near distances; the lower 6 bits follow as they are.
struct LzhDistanceCode {
    uint8_t upper;   // the upper 6 bits that the code's first 8 bits stand for
    uint8_t length;  // the code's length in bits
};
LzhDistanceCode lzh_distance_code(uint8_t first_byte);
// The code of upper (its length bits, right-aligned) and its length.
void lzh_distance_code_of(unsigned upper, unsigned* code, unsigned* length);

// Decodes the compressed bytes in[0..size) into *out (at most cap bytes); 0, or 2 with
// *reason. The stream has no end mark: it ends where the input does.
int lzh_decode(const uint8_t* in, size_t size, size_t cap, std::vector<uint8_t>* out, std::string* reason);
