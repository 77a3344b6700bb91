// CRTC values that turn mode 0x12 (640x480) into 640x400 at 70 Hz: pairs of
// (register index, value) as 16-bit words, index in the low byte, written in order.
#pragma once
#include <cstdint>

constexpr int CRTC_400_PAIRS = 17;
extern const uint16_t crtc_400_table[CRTC_400_PAIRS];
