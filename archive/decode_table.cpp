// Canonical codes: shorter codes come first, codes of one length are given in symbol
// order, and the first code is all zeros. Codes are handled as 16-bit left-aligned
// values; a code of length len covers 2^(16 - len) of the 65,536 code values, and
// the lengths must cover them exactly.
//
// A code no longer than table_bits fills every table entry that starts with it. A
// longer one hangs below the entry of its first table_bits bits, in a tree whose
// node numbers start at the alphabet's size, so a branch value tells a symbol
// (below count) from a node (count and above).
#include "archive/decode_table.h"

#include <cstring>

#include "archive/decoder_state.h"
#include "archive/extract_failure.h"

// A short code's entries: n of them (a power of two), starting at a multiple of n.
// Most of a table's building is these stores, so runs of four and more are written
// four entries at a time.
static inline void fill_entries(uint32_t* to, uint32_t n, uint32_t entry) {
    if (n < 4) {
        for (uint32_t i = 0; i < n; i++) to[i] = entry;
        return;
    }
    const uint32_t four[4] = {entry, entry, entry, entry};
    for (uint32_t i = 0; i < n; i += 4) std::memcpy(to + i, four, sizeof four);
}

void build_decode_table(uint16_t count, const uint8_t* lengths, uint16_t table_bits,
                        uint32_t* table) {
    uint32_t per_length[MAX_CODE_LENGTH + 1] = {};
    for (uint16_t s = 0; s < count; s++) per_length[lengths[s]]++;

    uint32_t start[MAX_CODE_LENGTH + 2];
    start[1] = 0;
    for (int len = 1; len <= MAX_CODE_LENGTH; len++)
        start[len + 1] = start[len] + (per_length[len] << (MAX_CODE_LENGTH - len));
    // No code at all makes every lookup symbol 0 at 0 bits; any other code must
    // fill the code space exactly, neither short of it nor beyond it.
    if (start[MAX_CODE_LENGTH + 1] == 0) {
        for (uint32_t i = 0; i < (1u << table_bits); i++) table[i] = table_entry(0, 0);
        return;
    }
    if (start[MAX_CODE_LENGTH + 1] != 0x10000) return fail_extraction("bad table");

    uint32_t shift = MAX_CODE_LENGTH - table_bits;
    uint32_t weight[MAX_CODE_LENGTH + 1];
    for (uint32_t len = 1; len <= table_bits; len++) {
        start[len] >>= shift;
        weight[len] = 1u << (table_bits - len);
    }
    for (uint32_t len = table_bits + 1; len <= MAX_CODE_LENGTH; len++)
        weight[len] = 1u << (MAX_CODE_LENGTH - len);

    // The entries of long codes start empty (0: no short code has length 0).
    uint32_t table_size = 1u << table_bits;
    for (uint32_t i = start[table_bits + 1] >> shift; i < table_size; i++) table[i] = 0;

    uint16_t* branch_zero = decoder.branch_zero;
    uint16_t* branch_one = decoder.branch_one;
    uint16_t next_node = count;
    uint32_t tree_bit = 1u << (15 - table_bits);
    for (uint16_t s = 0; s < count; s++) {
        uint32_t len = lengths[s];
        if (len == 0) continue;
        uint32_t code = start[len];
        uint32_t end = code + weight[len];
        if (len <= table_bits) {
            fill_entries(table + code, weight[len], table_entry(s, len));
        } else {
            uint32_t& root = table[code >> shift];
            if (root == 0) {
                if (next_node == TREE_NODES) return fail_extraction("bad table");
                branch_zero[next_node] = branch_one[next_node] = 0;
                root = next_node++ | TREE_ROOT_ENTRY;
            }
            uint16_t node = uint16_t(root & ~TREE_ROOT_ENTRY);
            uint16_t* slot = (code & tree_bit) ? &branch_one[node] : &branch_zero[node];
            code <<= 1;
            for (uint32_t depth = len - table_bits - 1; depth > 0; depth--) {
                if (*slot == 0) {
                    if (next_node == TREE_NODES) return fail_extraction("bad table");
                    branch_zero[next_node] = branch_one[next_node] = 0;
                    *slot = next_node++;
                }
                slot = (code & tree_bit) ? &branch_one[*slot] : &branch_zero[*slot];
                code <<= 1;
            }
            *slot = s;
        }
        start[len] = end;
    }
}
