/*
 * Expands run-coded bytes into one output buffer over several calls, with the state carrying the
 * output position and an unfinished run between them. rle_start must come first, and the later
 * calls need the same out and capacity.
 */
#include "screen/form_rle.h"

#include <cstring>

void rle_start(RleState* state)
{
    state->written = 0;
    state->pending_count = -1;
}

int rle_decode_piece(RleState* state, const uint8_t* in, uint32_t n, uint8_t* out,
                     uint32_t capacity)
{
    uint32_t at = state->written;
    for (uint32_t i = 0; i < n; i++) {
        uint8_t b = in[i];
        if (state->pending_count >= 0) {
            // The value of a run; a count of 0 swallows it and writes nothing.
            uint32_t count = uint32_t(state->pending_count);
            state->pending_count = -1;
            // Subtracting cannot wrap, since at never exceeds capacity.
            if (count > capacity - at) {
                state->written = at;
                return 0;
            }
            memset(out + at, b, count);
            at += count;
        } else if (b >= 0xC0) {
            // 0xC3 followed by 0x41 writes 0x41 three times.
            state->pending_count = b & 0x3F;
        } else {
            if (at >= capacity) {
                state->written = at;
                return 0;
            }
            out[at++] = b;
        }
    }
    state->written = at;
    return 1;
}
