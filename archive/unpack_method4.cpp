// Method 4: the same LZ77 stream over a 26,624-byte window, with fixed codes instead
// of tables. Each item starts with a match length code:
//   w leading 1 bits (0-7, a closing 0 unless w is 7), then w bits: the value
//   2^w - 1 + those bits. Value 0 is a literal (8 bits follow); value v >= 1 is a
//   match of length v + 2 (3-256), followed by its distance code:
//   w leading 1 bits (0-4, a closing 0 unless w is 4), then 9 + w bits: the value
//   512 x (2^w - 1) + those bits (0-15,871). The source lies value + 1 bytes back.
#include "archive/bit_reader.h"
#include "archive/headers.h"
#include "archive/match_copy.h"
#include "archive/output.h"
#include "input/keyboard.h"

constexpr uint16_t METHOD4_PAUSE_TICKS = 9;

// Leading 1 bits of the register, at most max; their closing 0 (if any) is used too.
static inline uint32_t take_prefix(BitReader& b, uint32_t max) {
    uint32_t ones = uint32_t(__builtin_clzll(~b.bits | 1));
    if (ones >= max) {
        drop_bits(b, max);
        return max;
    }
    drop_bits(b, ones + 1);
    return ones;
}

// The register must hold at least 14 bits.
static inline uint32_t decode_match_length(BitReader& b) {
    uint32_t w = take_prefix(b, 7);
    return w == 0 ? 0 : (1u << w) - 1 + take_bits(b, w);
}

// The register must hold at least 17 bits.
static inline uint32_t decode_match_distance(BitReader& b) {
    uint32_t w = take_prefix(b, 4);
    return 512 * ((1u << w) - 1) + take_bits(b, 9 + w);
}

void unpack_method4() {
    obtain_window();
    start_bit_reader();
    report_progress(0);
    uint8_t* w = window;
    BitReader b = bit_reader;
    int64_t left = entry_header.entry_size;  // bytes still to produce
    uint32_t r = 0;
    while (left > 0) {
        if (b.count < 31) refill_bits(b);
        if ((b.bits >> 63) == 0) {  // length value 0: a literal byte
            w[r] = uint8_t(b.bits >> 55);
            drop_bits(b, 9);
            left--;
            if (++r == WINDOW_SIZE) {
                flush_window();
                r = 0;
            }
            continue;
        }
        uint32_t length = decode_match_length(b) + 2;
        left -= length;
        uint32_t d = decode_match_distance(b);
        uint32_t source = r >= d + 1 ? r - d - 1 : r + WINDOW_SIZE - d - 1;
        r = copy_match(w, r, source, length);
    }
    bit_reader = b;
    if (r > 0) write_entry_bytes(w, uint16_t(r));
    report_progress(int32_t(r));
    wait_ticks(METHOD4_PAUSE_TICKS);
    stop_bit_reader();
    release_window();
}
