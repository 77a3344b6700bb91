// Video memory: four 64 KB planes behind the 64 KB window at 0xA000, with the four
// latches that every read loads. Each offset keeps its four plane bytes in one 32-bit
// word (plane p in bits 8p to 8p+7), so a write combines all planes at once.
#include "platform/vga/vga.h"
#include "platform/dos/machine_control.h"
#include "platform/vga/vga_adapter.h"

#include <cstring>

namespace {

uint32_t planes[0x10000];  // byte p of planes[offset] is plane p's byte at offset
uint32_t latches;          // the four plane bytes of the last read

// The low four bits of a register, one per plane, widened to a byte per plane.
constexpr uint32_t expand_nibble(uint8_t bits) {
    return ((bits & 1) ? 0x000000FFu : 0) | ((bits & 2) ? 0x0000FF00u : 0) |
           ((bits & 4) ? 0x00FF0000u : 0) | ((bits & 8) ? 0xFF000000u : 0);
}

constexpr uint32_t spread(uint8_t byte) { return byte * 0x01010101u; }

uint8_t rotate_right(uint8_t value, uint8_t count) {
    count &= 7;
    return count ? uint8_t((value >> count) | (value << (8 - count))) : value;
}

// Data Rotate bits 3-4: how the data meets the latches before the Bit Mask.
uint32_t apply_function(uint32_t data) {
    switch ((vga.gc[GC_DATA_ROTATE] >> 3) & 3) {
    case 0: return data;            // replace
    case 1: return data & latches;  // AND
    case 2: return data | latches;  // OR
    default: return data ^ latches; // XOR
    }
}

// Bit Mask: a 1 takes the pixel from the data, a 0 keeps the latched pixel.
uint32_t apply_bit_mask(uint32_t data, uint8_t mask) {
    uint32_t m = spread(mask);
    return (data & m) | (latches & ~m);
}

}  // namespace

uint8_t video_read_byte(uint16_t offset) {
    latches = planes[offset];
    if (vga.gc[GC_MODE] & 0x08) {
        // Read mode 1, colour compare: a bit is 1 where every plane that Colour Don't
        // Care keeps matches the Colour Compare bit of that plane.
        uint8_t differ = 0;
        uint8_t care = vga.gc[GC_COLOUR_DONT_CARE];
        uint8_t colour = vga.gc[GC_COLOUR_COMPARE];
        for (int p = 0; p < 4; ++p) {
            if (!(care & (1 << p))) continue;
            uint8_t plane = uint8_t(latches >> (8 * p));
            differ |= uint8_t(plane ^ ((colour & (1 << p)) ? 0xFF : 0x00));
        }
        return uint8_t(~differ);
    }
    // Read mode 0: the byte of the plane Read Map Select names.
    return uint8_t(latches >> (8 * (vga.gc[GC_READ_MAP_SELECT] & 3)));
}

void video_write_byte(uint16_t offset, uint8_t value) {
    uint32_t result;
    switch (vga.gc[GC_MODE] & 3) {
    case 0: {
        // Write mode 0: the rotated byte, replaced by Set/Reset in the planes that
        // Enable Set/Reset picks, through the function and the Bit Mask.
        uint32_t enable = expand_nibble(vga.gc[GC_ENABLE_SET_RESET]);
        uint32_t data = spread(rotate_right(value, vga.gc[GC_DATA_ROTATE]));
        data = (data & ~enable) | (expand_nibble(vga.gc[GC_SET_RESET]) & enable);
        result = apply_bit_mask(apply_function(data), vga.gc[GC_BIT_MASK]);
        break;
    }
    case 1:
        // Write mode 1: the latched bytes as they are.
        result = latches;
        break;
    case 2:
        // Write mode 2: bit p of the byte fills plane p, through the function and Bit Mask.
        result = apply_bit_mask(apply_function(expand_nibble(value)), vga.gc[GC_BIT_MASK]);
        break;
    default: {
        // Write mode 3: Set/Reset is the colour; the rotated byte ANDed with the Bit
        // Mask chooses the pixels it reaches.
        uint8_t mask = uint8_t(rotate_right(value, vga.gc[GC_DATA_ROTATE]) & vga.gc[GC_BIT_MASK]);
        result = apply_bit_mask(apply_function(expand_nibble(vga.gc[GC_SET_RESET])), mask);
        break;
    }
    }
    // Map Mask: only the planes it names take the result.
    uint32_t planes_written = expand_nibble(vga.seq[SEQ_MAP_MASK]);
    if (!planes_written) return;
    planes[offset] = (planes[offset] & ~planes_written) | (result & planes_written);
    if (offset < vga.visible_bytes) ++vga.change_count;
}

void vga_memory_clear() {
    std::memset(planes, 0, sizeof planes);
    latches = 0;
}

uint8_t host_plane_byte(int plane, uint16_t offset) {
    if (plane < 0 || plane > 3) return 0;
    return uint8_t(planes[offset] >> (8 * plane));
}

void host_set_plane_byte(int plane, uint16_t offset, uint8_t value) {
    if (plane < 0 || plane > 3) return;
    uint32_t shift = 8 * uint32_t(plane);
    planes[offset] = (planes[offset] & ~(0xFFu << shift)) | (uint32_t(value) << shift);
    if (offset < vga.visible_bytes) ++vga.change_count;
}

const uint32_t* vga_memory_planes() { return planes; }
