// CRC-32 by table. crc_lookup is the classic byte table; seven further tables
// (the byte table applied to 1..7 following zero bytes) let crc_update fold eight
// bytes per step, which keeps the check of every extracted byte cheap.
#include "archive/crc32.h"

uint32_t crc_lookup[256];
uint32_t crc_register;

static uint32_t crc_slices[8][256];  // crc_slices[0] is a copy of crc_lookup

void build_crc_lookup() {
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t r = i;
        for (int k = 0; k < 8; k++) r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
        crc_lookup[i] = r;
        crc_slices[0][i] = r;
    }
    for (int t = 1; t < 8; t++)
        for (int i = 0; i < 256; i++) {
            uint32_t r = crc_slices[t - 1][i];
            crc_slices[t][i] = crc_lookup[r & 0xFF] ^ (r >> 8);
        }
}

uint32_t crc_update(uint32_t crc, const uint8_t* bytes, size_t count) {
    while (count >= 8) {
        uint32_t lo = (bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24) ^ crc;
        uint32_t hi = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | uint32_t(bytes[7]) << 24;
        crc = crc_slices[7][lo & 0xFF] ^ crc_slices[6][(lo >> 8) & 0xFF] ^
              crc_slices[5][(lo >> 16) & 0xFF] ^ crc_slices[4][lo >> 24] ^
              crc_slices[3][hi & 0xFF] ^ crc_slices[2][(hi >> 8) & 0xFF] ^
              crc_slices[1][(hi >> 16) & 0xFF] ^ crc_slices[0][hi >> 24];
        bytes += 8;
        count -= 8;
    }
    while (count--) crc = crc_lookup[(crc ^ *bytes++) & 0xFF] ^ (crc >> 8);
    return crc;
}

void crc_accumulate(const uint8_t* bytes, uint32_t count) {
    crc_register = crc_update(crc_register, bytes, count);
}
