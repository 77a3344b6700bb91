// The run-length coding of form images, decoded from memory piece by piece. It knows
// nothing of files, so the form loader and the host tools share it.
//
// A byte below 0xC0 is itself one output byte. A byte of 0xC0 or more is a run:
// its low six bits count (0 to 63) how often the next byte is written.
#pragma once
#include <cstdint>

struct RleState {
    uint32_t written;    // output bytes so far
    int pending_count;   // a run byte whose value is still to come, or -1
};

void rle_start(RleState* state);
// Decodes the n bytes at in, writing at out + state->written, never at or past
// out + capacity. A run byte that ends the piece waits for its value in the next one.
// Returns 1, or 0 when the output would not fit (nothing more is written then).
int rle_decode_piece(RleState* state, const uint8_t* in, uint32_t n, uint8_t* out,
                     uint32_t capacity);
