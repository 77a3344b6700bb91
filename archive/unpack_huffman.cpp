// Methods 1-3: an LZ77 stream over a 26,624-byte window, in blocks. Each block
// starts with its symbol count (16 bits, 0 meaning 65,536) and three code tables:
//   the length-code alphabet (19 symbols), which codes the literal/length lengths;
//   the literal/length alphabet (510 symbols): 0-255 a literal byte, 256-509 a
//     match of length symbol - 253 (3-256);
//   the distance alphabet (17 symbols): 0 is distance value 0, k is 2^(k-1) plus
//     k - 1 further bits.
// A match copies length bytes from value + 1 bytes behind the write position.
#include <cstring>

#include "archive/bit_reader.h"
#include "archive/decode_table.h"
#include "archive/decoder_state.h"
#include "archive/extract.h"
#include "archive/extract_failure.h"
#include "archive/headers.h"
#include "archive/match_copy.h"
#include "archive/output.h"

constexpr uint16_t MIN_MATCH = 3;
// Entries below this one are literals: a byte and its code length.
constexpr uint32_t FIRST_MATCH_ENTRY = 256 << 8;

// The distance table read straight: for each value of the next 8 bits, the value's
// base, its further bits and the bits they take with the code. A distance code
// longer than 8 bits is marked LONG_DISTANCE_CODE and goes through aux_table and
// its trees.
constexpr uint8_t LONG_DISTANCE_CODE = 0xFF;

// A code longer than the direct table: walks its tree from the root given by
// entry, over the bits after the table's, and returns the leaf's table entry.
static inline uint32_t follow_tree(const BitReader& b, uint32_t entry, uint32_t table_bits,
                                   uint32_t count, const uint8_t* lengths) {
    uint32_t j = entry & ~TREE_ROOT_ENTRY;
    for (uint64_t bit = uint64_t(1) << (63 - table_bits); j >= count; bit >>= 1)
        j = (b.bits & bit) ? decoder.branch_one[j] : decoder.branch_zero[j];
    return table_entry(j, lengths[j]);
}

// Decodes the next code through a direct table of table_bits bits and, for longer
// codes, the trees below it; uses its bits and returns the symbol.
static inline uint32_t decode_with(BitReader& b, const uint32_t* table, uint32_t table_bits,
                                   uint32_t count, const uint8_t* lengths) {
    uint32_t e = table[peek_bits(b, table_bits)];
    if (e & TREE_ROOT_ENTRY) e = follow_tree(b, e, table_bits, count, lengths);
    drop_bits(b, e & 0xFF);
    return e >> 8;
}

// A length written as 3 bits, or for 7 and more as 111, one 1 bit per step above 7
// and a closing 0 (no closing bit after 13 further ones).
static uint8_t read_small_length() {
    uint32_t length = bit_window() >> 13;
    if (length == 7)
        for (uint16_t bit = 1 << 12; bit && (bit_window() & bit); bit >>= 1) length++;
    advance_bits(length < 7 ? 3 : length - 3);
    if (length > MAX_CODE_LENGTH) {
        fail_extraction("bad table");
        return 0;
    }
    return uint8_t(length);
}

// The code lengths of a small alphabet. After the zero_run_at-th length a 2-bit
// count of further zero lengths follows. A count of 0 sends one symbol that every
// lookup yields without using bits.
void read_aux_lengths(uint16_t count, uint16_t width, int16_t zero_run_at) {
    uint16_t n = take_bits(width);
    if (n == 0) {
        uint16_t v = take_bits(width);
        if (v >= count) return fail_extraction("bad table");
        std::memset(decoder.aux_lengths, 0, count);
        for (uint32_t& entry : decoder.aux_table) entry = table_entry(v, 0);
        return;
    }
    if (n > count) return fail_extraction("bad table");
    uint16_t i = 0;
    while (i < n) {
        decoder.aux_lengths[i++] = read_small_length();
        if (i == zero_run_at) {
            uint16_t z = take_bits(2);
            if (i + z > count) return fail_extraction("bad table");
            while (z--) decoder.aux_lengths[i++] = 0;
        }
    }
    if (decoder.extract_failure) return;
    while (i < count) decoder.aux_lengths[i++] = 0;
    build_decode_table(count, decoder.aux_lengths, AUX_TABLE_BITS, decoder.aux_table);
}

// The 510 literal/length lengths, coded with the length-code alphabet: 0 is one
// zero length, 1 a run of 3-18 zeros (4 more bits), 2 a run of 20-531 zeros (9 more
// bits), 3-18 one length of 1-16.
void read_symbol_lengths() {
    uint16_t n = take_bits(9);
    if (n == 0) {
        uint16_t v = take_bits(9);
        if (v >= SYMBOL_COUNT) return fail_extraction("bad table");
        std::memset(decoder.symbol_lengths, 0, SYMBOL_COUNT);
        for (uint32_t& entry : decoder.symbol_table) entry = table_entry(v, 0);
        return;
    }
    if (n > SYMBOL_COUNT) return fail_extraction("bad table");
    BitReader b = decoder.bit_reader;
    uint32_t i = 0;
    while (i < n) {
        refill_bits(b);  // a length code and its count take at most 25 bits
        uint32_t c = decode_with(b, decoder.aux_table, AUX_TABLE_BITS, LENGTH_CODE_COUNT,
                                 decoder.aux_lengths);
        uint32_t zeros = 0;
        if (c == 0) zeros = 1;
        else if (c == 1) zeros = take_bits(b, 4) + 3u;
        else if (c == 2) zeros = take_bits(b, 9) + 20u;
        else decoder.symbol_lengths[i++] = uint8_t(c - 2);
        if (i + zeros > SYMBOL_COUNT) return fail_extraction("bad table");
        std::memset(decoder.symbol_lengths + i, 0, zeros);
        i += zeros;
    }
    decoder.bit_reader = b;
    if (decoder.extract_failure) return;
    std::memset(decoder.symbol_lengths + i, 0, SYMBOL_COUNT - i);
    build_decode_table(SYMBOL_COUNT, decoder.symbol_lengths, SYMBOL_TABLE_BITS,
                       decoder.symbol_table);
}

// Distance symbol 0 is value 0; symbol k is 2^(k-1) plus k - 1 further bits.
static ValueEntry distance_entry(uint32_t symbol, uint32_t code_length) {
    if (symbol == 0) return {0, 0, uint8_t(code_length), {}};
    uint32_t extra = symbol - 1;
    return {uint16_t(1u << extra), uint16_t((1u << extra) - 1), uint8_t(code_length + extra), {}};
}

static void build_distance_table() {
    for (uint32_t i = 0; i < (1u << AUX_TABLE_BITS); i++) {
        uint32_t e = decoder.aux_table[i];
        decoder.distance_table[i] = (e & TREE_ROOT_ENTRY) ? ValueEntry{0, 0, LONG_DISTANCE_CODE, {}}
                                                          : distance_entry(e >> 8, e & 0xFF);
    }
}

static void read_block_header() {
    decoder.codes_left_in_block = take_bits(16);
    if (decoder.codes_left_in_block == 0) decoder.codes_left_in_block = 0x10000;
    read_aux_lengths(LENGTH_CODE_COUNT, 5, 3);
    if (!decoder.extract_failure) read_symbol_lengths();
    if (!decoder.extract_failure) read_aux_lengths(DISTANCE_COUNT, 5, -1);
    if (!decoder.extract_failure) build_distance_table();
}

// The next distance value; the register must hold at least 31 bits.
static inline uint32_t decode_distance(BitReader& b) {
    ValueEntry v = decoder.distance_table[peek_bits(b, AUX_TABLE_BITS)];
    if (v.bits == LONG_DISTANCE_CODE) {
        uint32_t e = follow_tree(b, decoder.aux_table[peek_bits(b, AUX_TABLE_BITS)],
                                 AUX_TABLE_BITS, DISTANCE_COUNT, decoder.aux_lengths);
        v = distance_entry(e >> 8, e & 0xFF);
    }
    return take_value(b, v);
}

void unpack_lz_huffman() {
    if (!obtain_window()) return;
    report_progress(0);
    decoder.codes_left_in_block = 0;
    start_bit_reader();
    uint8_t* w = decoder.window;
    BitReader b = decoder.bit_reader;
    int64_t left = decoder.entry_header.entry_size;  // bytes still to produce
    uint32_t r = 0;
    uint32_t codes_left = 0;  // codes_left_in_block, kept in a register
    while (left > 0 && !decoder.extract_failure) {
        if (codes_left == 0) {
            decoder.bit_reader = b;
            read_block_header();
            b = decoder.bit_reader;
            if (decoder.extract_failure) break;
            codes_left = decoder.codes_left_in_block;
        }
        // Decodes straight on until r reaches stop, where the window fills or the
        // entry is complete, or the block ends; a match that would reach stop or
        // wrap, or whose source lies within a step behind r, is left to copy_match
        // below. The block ends when r reaches block_end, the write position its
        // codes would end at if all were literals: a literal keeps it, a match moves
        // it by length - 1.
        uint32_t start = r;
        uint32_t stop = left < int64_t(WINDOW_SIZE - r) ? r + uint32_t(left) : WINDOW_SIZE;
        uint32_t block_end = r + codes_left;
        uint32_t limit = block_end < stop ? block_end : stop;
        uint32_t length = 0, source = 0;
        do {
            if (b.count < 16) refill_bits(b);  // a symbol takes at most 16 bits
            uint32_t e = decoder.symbol_table[peek_bits(b, SYMBOL_TABLE_BITS)];
            if (e < FIRST_MATCH_ENTRY) {  // a literal with a short code, the common case
                drop_bits(b, e & 0xFF);
                w[r++] = uint8_t(e >> 8);
                continue;
            }
            if (e & TREE_ROOT_ENTRY)
                e = follow_tree(b, e, SYMBOL_TABLE_BITS, SYMBOL_COUNT, decoder.symbol_lengths);
            drop_bits(b, e & 0xFF);
            uint32_t c = e >> 8;
            if (c < 256) {
                w[r++] = uint8_t(c);
                continue;
            }
            if (b.count < 31) refill_bits(b);  // a distance takes at most 31 bits
            uint32_t d = decode_distance(b);
            if (d >= WINDOW_SIZE) {
                fail_extraction("bad distance");
                break;
            }
            length = c - 256 + MIN_MATCH;
            source = match_source(r, d);
            if (!copies_by_steps(r, source, length, stop)) break;
            copy_match_by_steps(w + r, w + source, length);
            r += length;
            block_end += length - 1;
            limit = block_end < stop ? block_end : stop;
            length = 0;
        } while (r != limit);
        codes_left = block_end - r;
        left -= r - start;
        if (length > 0) codes_left--;  // the match left over is one of the block's codes
        r = end_straight_run(w, r, source, length, left);
    }
    end_packed_entry(b, r);
    release_window();
}
