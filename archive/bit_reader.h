// The bit reader of the packed stream: bits are taken most significant bit of each
// byte first, from the entry's packed bytes only (packed_size counts them down);
// once they are used up, zero bits follow so that the decoders may look ahead, and a
// decoder that uses one of them fails the entry as truncated.
//
// The next bits wait at the top of a 64-bit register, so that a whole symbol with
// its distance (at most 47 bits) is decoded after one refill; the top 16 bits are
// the 16-bit bit window of the format. A refill takes eight bytes at once while
// they lie in the archive buffer and belong to the entry, and one at a time at the
// end of a load or of the entry. The bytes the reader may take are claimed from
// the archive stream when it starts and handed back when it stops.
#pragma once
#include <cstdint>

struct BitReader {
    const uint8_t* end;      // end of the claimed bytes
    uint64_t bits;           // next stream bits from bit 63 down
    const uint8_t* next;     // next claimed packed byte in the archive buffer
    uint32_t count;          // valid bits in bits; below them zeros or the same next bits
};

void start_bit_reader();
// Hands unread claimed bytes back to the stream; fails the entry when bits past its
// packed data were used. A failure that the reader meets is recorded, and zero bits
// follow.
void stop_bit_reader();
// One byte at a time, across loads and the end; by value, so that the decoders'
// own copies of the reader never have their address taken and stay in registers.
BitReader refill_bits_slowly(BitReader b);
void advance_bits(uint32_t n);          // n <= 16
uint16_t take_bits(uint32_t n);         // n <= 16
uint16_t bit_window();                  // the next 16 bits

// Tops the register up to at least 56 valid bits.
inline void refill_bits(BitReader& b) {
    if (b.count > 56) return;
    if (b.end - b.next >= 8) {
        const uint8_t* p = b.next;
        uint64_t word = uint64_t(p[0]) << 56 | uint64_t(p[1]) << 48 | uint64_t(p[2]) << 40 |
                        uint64_t(p[3]) << 32 | uint64_t(p[4]) << 24 | uint64_t(p[5]) << 16 |
                        uint64_t(p[6]) << 8 | uint64_t(p[7]);
        b.bits |= word >> b.count;
        b.next += (63 - b.count) >> 3;
        b.count |= 56;
    } else {
        b = refill_bits_slowly(b);
    }
}

// The next n bits (0 <= n <= 32) as a number, without using them.
inline uint32_t peek_bits(const BitReader& b, uint32_t n) {
    return uint32_t((b.bits >> 32) >> (32 - n));
}

inline void drop_bits(BitReader& b, uint32_t n) {
    b.bits <<= n;
    b.count -= n;
}

inline uint32_t take_bits(BitReader& b, uint32_t n) {
    uint32_t v = peek_bits(b, n);
    drop_bits(b, n);
    return v;
}

// A number coded as a code that a lookup on the next bits identifies, followed by
// further bits: base plus the further bits. bits is the length of the code and the
// further bits together, mask selects the further bits (2^n - 1 for n of them).
struct ValueEntry {
    uint16_t base;
    uint16_t mask;
    uint8_t bits;
    uint8_t padding[3];  // eight bytes: an entry is found by a shift
};

// The bits rotated left by n (0-63): the next n bits end up lowest.
inline uint64_t rotate_left(uint64_t bits, uint32_t n) {
    return (bits << n) | (bits >> (-n & 63));
}

// Takes the code and its further bits at once; the register must hold them.
inline uint32_t take_value(BitReader& b, const ValueEntry& v) {
    uint32_t value = v.base + (uint32_t(rotate_left(b.bits, v.bits)) & v.mask);
    drop_bits(b, v.bits);
    return value;
}
