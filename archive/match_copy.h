// The LZ77 match copy shared by the two decoders, and the ends of their straight runs
// and of their entries.
#pragma once
#include <cstdint>
#include <cstring>

#include "archive/bit_reader.h"
#include "archive/decoder_state.h"
#include "archive/output.h"

// Copies length bytes from source to r in increasing order, so that an overlapping
// source repeats the bytes just written. Where neither end can pass the end of the
// window the copy runs straight: eight bytes at a time when each step reads only
// bytes already final (the source lies ahead of r, or at least eight bytes behind),
// putting back the bytes past the match that the last step overwrote; a run of the
// byte just before r at once; otherwise byte by byte. A copy that can reach the end
// of the window wraps, writing out each full window.
inline uint32_t copy_match(uint8_t* w, uint32_t r, uint32_t source, uint32_t length) {
    if (r + length < WINDOW_SIZE && source + length <= WINDOW_SIZE) {
        uint8_t* to = w + r;
        const uint8_t* from = w + source;
        if (source > r || r - source >= 8) {
            uint64_t after, step;
            std::memcpy(&after, to + length, 8);  // the window has room past its end
            for (uint32_t k = 0; k < length; k += 8) {
                std::memcpy(&step, from + k, 8);
                std::memcpy(to + k, &step, 8);
            }
            std::memcpy(to + length, &after, 8);
        } else if (source + 1 == r) {
            std::memset(to, from[0], length);
        } else {
            for (uint32_t k = 0; k < length; k++) to[k] = from[k];
        }
        return r + length;
    }
    while (length--) {
        w[r] = w[source];
        if (++r == WINDOW_SIZE) {
            flush_window();
            r = 0;
        }
        if (++source == WINDOW_SIZE) source = 0;
    }
    return r;
}

// Copies a match that neither passes the end of the window nor reads a byte it
// writes itself within a step of sixteen (source at least sixteen bytes behind, or
// ahead of, the write position), sixteen bytes at a time, putting back the bytes
// past the match that the last step overwrote.
constexpr uint32_t COPY_STEP = 16;
inline void copy_match_by_steps(uint8_t* to, const uint8_t* from, uint32_t length) {
    uint8_t after[COPY_STEP], step[COPY_STEP];
    std::memcpy(after, to + length, COPY_STEP);  // the window has room past its end
    uint32_t k = 0;
    do {
        std::memcpy(step, from + k, COPY_STEP);
        std::memcpy(to + k, step, COPY_STEP);
        k += COPY_STEP;
    } while (k < length);
    std::memcpy(to + length, after, COPY_STEP);
}

// The match's source, distance + 1 bytes behind r in the circular window.
inline uint32_t match_source(uint32_t r, uint32_t distance) {
    return r >= distance + 1 ? r - distance - 1 : r + WINDOW_SIZE - distance - 1;
}

// Whether copy_match_by_steps may copy the match: it ends before stop (at most the
// end of the window), its source does not wrap, and its source lies at least a step
// behind r or ahead of it.
inline bool copies_by_steps(uint32_t r, uint32_t source, uint32_t length, uint32_t stop) {
    return r + length < stop && source + length <= WINDOW_SIZE && r - source >= COPY_STEP;
}

// Ends a straight run of a decoder: the match it left (one that may wrap or reach the
// end of the window) is copied with wrapping and counted off left, else a full window
// is written out. Returns the new write position. Always inlined: as a call, or
// inlined the compiler's own way, it costs the straight path about 1% in instructions.
[[gnu::always_inline]] inline uint32_t end_straight_run(uint8_t* w, uint32_t r, uint32_t source,
                                                       uint32_t length, int64_t& left) {
    if (length > 0) {
        left -= length;
        return copy_match(w, r, source, length);
    }
    if (r == WINDOW_SIZE) {
        flush_window();
        return 0;
    }
    return r;
}

// Ends a packed entry once its bytes are produced: the reader b stops (failing the entry
// when it used bits past the packed data), then the rest of the window is written.
inline void end_packed_entry(const BitReader& b, uint32_t r) {
    decoder.bit_reader = b;
    stop_bit_reader();
    flush_last_window(r);
}
