// The LZ77 match copy shared by the two decoders.
#pragma once
#include <cstdint>
#include <cstring>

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
