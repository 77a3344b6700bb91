#include "screen/crtc_400_table.h"

#define CRTC_PAIR(index, value) uint16_t((value) << 8 | (index))

const uint16_t crtc_400_table[CRTC_400_PAIRS] = {
    CRTC_PAIR(0x00, 0x5F),  // Horizontal Total
    CRTC_PAIR(0x01, 0x4F),  // End Horizontal Display
    CRTC_PAIR(0x02, 0x50),  // Start Horizontal Blanking
    CRTC_PAIR(0x03, 0x82),  // End Horizontal Blanking
    CRTC_PAIR(0x04, 0x54),  // Start Horizontal Retrace
    CRTC_PAIR(0x05, 0x80),  // End Horizontal Retrace
    CRTC_PAIR(0x06, 0xBF),  // Vertical Total (447 with the Overflow bits)
    CRTC_PAIR(0x07, 0x1F),  // Overflow
    CRTC_PAIR(0x09, 0x40),  // Maximum Scan Line: one scan line per row
    CRTC_PAIR(0x10, 0x9C),  // Vertical Retrace Start (412)
    CRTC_PAIR(0x11, 0xAE),  // Vertical Retrace End; bit 7 protects registers 0-7 again
    CRTC_PAIR(0x12, 0x8F),  // Vertical Display End (399)
    CRTC_PAIR(0x13, 0x28),  // Offset: 40 words, 80 bytes per row
    CRTC_PAIR(0x14, 0x00),  // Underline Location
    CRTC_PAIR(0x15, 0x96),  // Start Vertical Blanking (406)
    CRTC_PAIR(0x16, 0xB9),  // End Vertical Blanking
    CRTC_PAIR(0x17, 0xE3),  // CRTC Mode Control
};
