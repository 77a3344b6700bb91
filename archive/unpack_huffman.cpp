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
#include "archive/extract_failure.h"
#include "archive/headers.h"
#include "archive/match_copy.h"
#include "archive/output.h"

constexpr uint16_t SYMBOL_COUNT = 510, LENGTH_CODE_COUNT = 19, DISTANCE_COUNT = 17;
constexpr uint16_t SYMBOL_TABLE_BITS = 12, AUX_TABLE_BITS = 8;
constexpr uint16_t MIN_MATCH = 3;

static uint8_t symbol_lengths[SYMBOL_COUNT];
static uint16_t symbol_table[1 << SYMBOL_TABLE_BITS];
static uint32_t symbol_entries[1 << SYMBOL_TABLE_BITS];  // symbol_table paired with lengths
static uint8_t aux_lengths[LENGTH_CODE_COUNT];
static uint16_t aux_table[1 << AUX_TABLE_BITS];
static uint32_t aux_entries[1 << AUX_TABLE_BITS];  // aux_table paired with lengths
static uint32_t codes_left_in_block;

// Decodes the next code through a paired direct table of table_bits bits and, for
// longer codes, the trees below it; uses its bits and returns the symbol.
static inline uint32_t decode_with(BitReader& b, const uint32_t* entries, uint32_t table_bits,
                                   uint32_t count, const uint8_t* lengths) {
    uint32_t e = entries[peek_bits(b, table_bits)];
    if (e & PAIRED_TREE_ROOT) {
        uint32_t j = e & ~PAIRED_TREE_ROOT;
        for (uint64_t bit = uint64_t(1) << (63 - table_bits); j >= count; bit >>= 1)
            j = (b.bits & bit) ? branch_one[j] : branch_zero[j];
        e = j | uint32_t(lengths[j]) << 16;
    }
    drop_bits(b, e >> 16);
    return e & 0xFFFF;
}

// A length written as 3 bits, or for 7 and more as 111, one 1 bit per step above 7
// and a closing 0 (no closing bit after 13 further ones).
static uint8_t read_small_length() {
    uint32_t length = bit_window() >> 13;
    if (length == 7)
        for (uint16_t bit = 1 << 12; bit && (bit_window() & bit); bit >>= 1) length++;
    advance_bits(length < 7 ? 3 : length - 3);
    if (length > MAX_CODE_LENGTH) fail_extraction("bad table");
    return uint8_t(length);
}

// The code lengths of a small alphabet. After the zero_run_at-th length a 2-bit
// count of further zero lengths follows. A count of 0 sends one symbol that every
// lookup yields without using bits.
void read_aux_lengths(uint16_t count, uint16_t width, int16_t zero_run_at) {
    uint16_t n = take_bits(width);
    if (n == 0) {
        uint16_t v = take_bits(width);
        if (v >= count) fail_extraction("bad table");
        std::memset(aux_lengths, 0, count);
        for (uint16_t& entry : aux_table) entry = v;
        for (uint32_t& entry : aux_entries) entry = v;
        return;
    }
    if (n > count) fail_extraction("bad table");
    uint16_t i = 0;
    while (i < n) {
        aux_lengths[i++] = read_small_length();
        if (i == zero_run_at) {
            uint16_t z = take_bits(2);
            if (i + z > count) fail_extraction("bad table");
            while (z--) aux_lengths[i++] = 0;
        }
    }
    while (i < count) aux_lengths[i++] = 0;
    build_decode_table(count, aux_lengths, AUX_TABLE_BITS, aux_table, aux_entries);
}

// The 510 literal/length lengths, coded with the length-code alphabet: 0 is one
// zero length, 1 a run of 3-18 zeros (4 more bits), 2 a run of 20-531 zeros (9 more
// bits), 3-18 one length of 1-16.
void read_symbol_lengths() {
    uint16_t n = take_bits(9);
    if (n == 0) {
        uint16_t v = take_bits(9);
        if (v >= SYMBOL_COUNT) fail_extraction("bad table");
        std::memset(symbol_lengths, 0, SYMBOL_COUNT);
        for (uint16_t& entry : symbol_table) entry = v;
        for (uint32_t& entry : symbol_entries) entry = v;
        return;
    }
    if (n > SYMBOL_COUNT) fail_extraction("bad table");
    BitReader b = bit_reader;
    uint32_t i = 0;
    while (i < n) {
        refill_bits(b);  // a length code and its count take at most 25 bits
        uint32_t c = decode_with(b, aux_entries, AUX_TABLE_BITS, LENGTH_CODE_COUNT, aux_lengths);
        uint32_t zeros = 0;
        if (c == 0) zeros = 1;
        else if (c == 1) zeros = take_bits(b, 4) + 3u;
        else if (c == 2) zeros = take_bits(b, 9) + 20u;
        else symbol_lengths[i++] = uint8_t(c - 2);
        if (i + zeros > SYMBOL_COUNT) fail_extraction("bad table");
        std::memset(symbol_lengths + i, 0, zeros);
        i += zeros;
    }
    bit_reader = b;
    std::memset(symbol_lengths + i, 0, SYMBOL_COUNT - i);
    build_decode_table(SYMBOL_COUNT, symbol_lengths, SYMBOL_TABLE_BITS, symbol_table,
                       symbol_entries);
}

static void read_block_header() {
    codes_left_in_block = take_bits(16);
    if (codes_left_in_block == 0) codes_left_in_block = 0x10000;
    read_aux_lengths(LENGTH_CODE_COUNT, 5, 3);
    read_symbol_lengths();
    read_aux_lengths(DISTANCE_COUNT, 5, -1);
}

// The next literal/length symbol; the register must hold at least 16 bits.
static inline uint32_t decode_symbol(BitReader& b) {
    return decode_with(b, symbol_entries, SYMBOL_TABLE_BITS, SYMBOL_COUNT, symbol_lengths);
}

// The next distance value; the register must hold at least 31 bits.
static inline uint32_t decode_distance(BitReader& b) {
    uint32_t j = decode_with(b, aux_entries, AUX_TABLE_BITS, DISTANCE_COUNT, aux_lengths);
    if (j == 0) return 0;
    return (1u << (j - 1)) + take_bits(b, j - 1);
}

void unpack_lz_huffman() {
    obtain_window();
    report_progress(0);
    codes_left_in_block = 0;
    start_bit_reader();
    uint8_t* w = window;
    BitReader b = bit_reader;
    int64_t left = entry_header.entry_size;  // bytes still to produce
    uint32_t r = 0;
    uint32_t codes_left = 0;  // codes_left_in_block, kept in a register
    while (left > 0) {
        if (codes_left == 0) {
            bit_reader = b;
            read_block_header();
            b = bit_reader;
            codes_left = codes_left_in_block;
        }
        codes_left--;
        if (b.count < 16) refill_bits(b);
        uint32_t c = decode_symbol(b);
        if (c < 256) {
            w[r] = uint8_t(c);
            left--;
            if (++r == WINDOW_SIZE) {
                flush_window();
                r = 0;
            }
            continue;
        }
        uint32_t length = c - 256 + MIN_MATCH;
        left -= length;
        if (b.count < 31) refill_bits(b);
        uint32_t d = decode_distance(b);
        if (d >= WINDOW_SIZE) fail_extraction("bad distance");
        uint32_t source = r >= d + 1 ? r - d - 1 : r + WINDOW_SIZE - d - 1;
        r = copy_match(w, r, source, length);
    }
    bit_reader = b;
    if (r > 0) write_entry_bytes(w, uint16_t(r));
    report_progress(int32_t(r));
    stop_bit_reader();
    release_window();
}
