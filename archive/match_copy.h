// The LZ77 match copy shared by the two decoders.
#pragma once
#include <cstdint>
#include <cstring>

#include "archive/output.h"

// Copies length bytes from source to r in increasing order, so that an overlapping
// source repeats the bytes just written. Where neither end can pass the end of the
// window the copy runs straight, eight bytes at a time when the source lies at
// least eight bytes away; otherwise it wraps, writing out each full window.
inline uint32_t copy_match(uint8_t* w, uint32_t r, uint32_t source, uint32_t length) {
    if (r + length < WINDOW_SIZE && source + length <= WINDOW_SIZE) {
        uint8_t* to = w + r;
        const uint8_t* from = w + source;
        if (source > r || r - source >= 8) {
            uint32_t k = 0;
            for (; k + 8 <= length; k += 8) std::memcpy(to + k, from + k, 8);
            for (; k < length; k++) to[k] = from[k];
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
