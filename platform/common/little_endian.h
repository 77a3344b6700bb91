// The PC's byte order: a 16-bit or 32-bit value is stored low byte first. Every file
// format of the system (archive headers, the form file, the planar bitmaps)
// is read and written through these.
#pragma once
#include <cstdint>

inline uint16_t read_le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

inline uint32_t read_le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void write_le16(uint8_t* p, uint16_t value) {
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

inline void write_le32(uint8_t* p, uint32_t value) {
    write_le16(p, uint16_t(value));
    write_le16(p + 2, uint16_t(value >> 16));
}

// Appends the value to a byte container (std::string, std::vector<uint8_t>).
template <typename Bytes>
inline void append_le16(Bytes& out, uint32_t value) {
    uint8_t bytes[2];
    write_le16(bytes, uint16_t(value));
    out.insert(out.end(), bytes, bytes + 2);
}

template <typename Bytes>
inline void append_le32(Bytes& out, uint32_t value) {
    uint8_t bytes[4];
    write_le32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}
