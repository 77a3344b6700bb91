// Method 4: the same LZ77 stream over a 26,624-byte window, with fixed codes instead
// of tables. Each item starts with a match length code:
//   w leading 1 bits (0-7, a closing 0 unless w is 7), then w bits: the value
//   2^w - 1 + those bits. Value 0 is a literal (8 bits follow); value v >= 1 is a
//   match of length v + 2 (3-256), followed by its distance code:
//   w leading 1 bits (0-4, a closing 0 unless w is 4), then 9 + w bits: the value
//   512 x (2^w - 1) + those bits (0-15,871). The source lies value + 1 bytes back.
#include "archive/bit_reader.h"
#include "archive/decoder_state.h"
#include "archive/headers.h"
#include "archive/match_copy.h"
#include "archive/output.h"
#include "archive/extract.h"

constexpr uint16_t METHOD4_PAUSE_TICKS = 9;
constexpr uint32_t LENGTH_PREFIX_MAX = 7, DISTANCE_PREFIX_MAX = 4;

// Each code is read through one lookup on the next bits, which hold its whole prefix
// (decoder.length_codes, decoder.distance_codes): for every value of those bits, the
// value's base, its further bits and the bits they take with the prefix.

// Leading 1 bits of the lookup_bits-bit value v, at most max.
static uint32_t leading_ones(uint32_t v, uint32_t lookup_bits, uint32_t max) {
    uint32_t ones = 0;
    while (ones < max && (v >> (lookup_bits - 1 - ones)) & 1) ones++;
    return ones;
}

// w leading ones (a closing 0 unless w is max), then w + extra further bits: the
// value scale x (2^w - 1) + those bits.
static void build_code_lookup(ValueEntry* codes, uint32_t lookup_bits, uint32_t max,
                              uint32_t extra, uint32_t scale) {
    for (uint32_t v = 0; v < (1u << lookup_bits); v++) {
        uint32_t w = leading_ones(v, lookup_bits, max);
        uint32_t prefix = w < max ? w + 1 : max;
        codes[v] = {uint16_t(scale * ((1u << w) - 1)), uint16_t((1u << (w + extra)) - 1),
                    uint8_t(prefix + w + extra), {}};
    }
}

void unpack_method4() {
    if (!obtain_window()) return;
    start_bit_reader();
    report_progress(0);
    build_code_lookup(decoder.length_codes, LENGTH_LOOKUP_BITS, LENGTH_PREFIX_MAX, 0, 1);
    build_code_lookup(decoder.distance_codes, DISTANCE_LOOKUP_BITS, DISTANCE_PREFIX_MAX, 9, 512);
    uint8_t* w = decoder.window;
    BitReader b = decoder.bit_reader;
    int64_t left = decoder.entry_header.entry_size;  // bytes still to produce
    uint32_t r = 0;
    while (left > 0 && !decoder.extract_failure) {
        // Decodes straight on until r reaches stop, where the window fills or the
        // entry is complete; a match that would reach stop or wrap, or whose source
        // lies within a step behind r, is left to end_straight_run.
        uint32_t start = r;
        uint32_t stop = left < int64_t(WINDOW_SIZE - r) ? r + uint32_t(left) : WINDOW_SIZE;
        uint32_t length = 0, source = 0;
        do {
            if (b.count < 31) refill_bits(b);  // a match's two codes take at most 31 bits
            if ((b.bits >> 63) == 0) {  // length value 0: a literal byte
                w[r++] = uint8_t(b.bits >> 55);
                drop_bits(b, 9);
                continue;
            }
            length = take_value(b, decoder.length_codes[peek_bits(b, LENGTH_LOOKUP_BITS)]) + 2;
            uint32_t d = take_value(b, decoder.distance_codes[peek_bits(b, DISTANCE_LOOKUP_BITS)]);
            source = match_source(r, d);
            if (!copies_by_steps(r, source, length, stop)) break;
            copy_match_by_steps(w + r, w + source, length);
            r += length;
            length = 0;
        } while (r != stop);
        left -= r - start;
        r = end_straight_run(w, r, source, length, left);
    }
    end_packed_entry(b, r);
    const ExtractionCalls* calls = decoder.extraction_calls;
    if (!decoder.extract_failure && calls && calls->pause) calls->pause(METHOD4_PAUSE_TICKS);
    release_window();
}
