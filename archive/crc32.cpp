// CRC-32 by table. crc_lookup is the classic byte table; seven further tables
// (the byte table applied to 1..7 following zero bytes) let crc_update fold eight
// bytes per step, which keeps the check of every extracted byte cheap. On x86-64
// processors with carry-less multiplication, long runs are folded instead (the CRC is
// a remainder of polynomials over GF(2), so a 128-bit block can be multiplied forward
// by x^128 mod P and added to the next one): four blocks side by side, 64 bytes per
// step, each carried forward by x^512, then the four into one and the rest 16 bytes
// per step, then reduced to 32 bits with a Barrett step.
#include "archive/crc32.h"

#include "archive/decoder_state.h"

#include "platform/common/little_endian.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

uint32_t crc_lookup[256];

static uint32_t crc_slices[8][256];  // crc_slices[0] is a copy of crc_lookup

static void fill_crc_tables() {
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

// The tables are shared by every thread that decodes; the first call fills them, once.
void build_crc_lookup() {
    static const bool filled = (fill_crc_tables(), true);
    (void)filled;
}

#if defined(__x86_64__)
// Constants for the bit-reflected polynomial 0xEDB88320 (each as used by the
// reflected carry-less products, shifted left by one):
constexpr uint64_t FOLD_LOW = 0x1751997d0;   // x^(128+32) mod P: folds the low half
constexpr uint64_t FOLD_HIGH = 0x0ccaa009e;  // x^(128-32) mod P: folds the high half
constexpr uint64_t FOLD4_LOW = 0x154442bd4;  // x^(512+32) mod P: the same, four blocks on
constexpr uint64_t FOLD4_HIGH = 0x1c6e41596; // x^(512-32) mod P
constexpr uint64_t FOLD_64 = 0x163cd6124;    // x^64 mod P: 96 bits down to 64
constexpr uint64_t POLY = 0x1db710641;       // P itself
constexpr uint64_t BARRETT_MU = 0x1f7011641; // floor(x^64 / P)

__attribute__((target("pclmul"))) static inline __m128i fold_block(__m128i x, __m128i fold,
                                                                  __m128i next) {
    __m128i low = _mm_clmulepi64_si128(x, fold, 0x00);
    __m128i high = _mm_clmulepi64_si128(x, fold, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

static inline __m128i load_block(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Folds count bytes (a multiple of 16, at least 64) into crc.
__attribute__((target("pclmul"))) static uint32_t crc_fold(uint32_t crc, const uint8_t* p,
                                                           size_t count) {
    const __m128i fold = _mm_set_epi64x(int64_t(FOLD_HIGH), int64_t(FOLD_LOW));
    const __m128i fold4 = _mm_set_epi64x(int64_t(FOLD4_HIGH), int64_t(FOLD4_LOW));
    __m128i x0 = _mm_xor_si128(load_block(p), _mm_cvtsi32_si128(int(crc)));
    __m128i x1 = load_block(p + 16), x2 = load_block(p + 32), x3 = load_block(p + 48);
    size_t at = 64;
    for (; at + 64 <= count; at += 64) {
        x0 = fold_block(x0, fold4, load_block(p + at));
        x1 = fold_block(x1, fold4, load_block(p + at + 16));
        x2 = fold_block(x2, fold4, load_block(p + at + 32));
        x3 = fold_block(x3, fold4, load_block(p + at + 48));
    }
    __m128i x = fold_block(fold_block(fold_block(x0, fold, x1), fold, x2), fold, x3);
    for (; at < count; at += 16) x = fold_block(x, fold, load_block(p + at));
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
    // 128 bits to 96, then to 64.
    x = _mm_xor_si128(_mm_srli_si128(x, 8), _mm_clmulepi64_si128(x, fold, 0x10));
    __m128i upper = _mm_srli_si128(x, 4);
    x = _mm_clmulepi64_si128(_mm_and_si128(x, low32), _mm_set_epi64x(0, int64_t(FOLD_64)), 0x00);
    x = _mm_xor_si128(x, upper);
    // Barrett reduction to 32 bits.
    const __m128i barrett = _mm_set_epi64x(int64_t(BARRETT_MU), int64_t(POLY));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), barrett, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
    x = _mm_xor_si128(x, t);
    return uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(x, 4)));
}

static const bool has_carryless_multiply = __builtin_cpu_supports("pclmul");
#endif

uint32_t crc_update(uint32_t crc, const uint8_t* bytes, size_t count) {
#if defined(__x86_64__)
    if (count >= 64 && has_carryless_multiply) {
        size_t whole = count & ~size_t(15);
        crc = crc_fold(crc, bytes, whole);
        bytes += whole;
        count -= whole;
    }
#endif
    while (count >= 8) {
        uint32_t lo = read_le32(bytes) ^ crc;
        uint32_t hi = read_le32(bytes + 4);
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
    decoder.crc_register = crc_update(decoder.crc_register, bytes, count);
}
