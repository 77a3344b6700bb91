// The BIOS video mode service for the three modes the system uses, and the adapter's
// state at power-on, which is the state after mode 3. Each mode's register values are
// those the BIOS loads for it; all three leave the planes ready for plain writes (Map
// Mask 0x0F, Set/Reset off, replace without rotation, write and read mode 0, Bit Mask 0xFF).
#include "platform/dos/bios.h"
#include "platform/dos/machine_control.h"
#include "platform/vga/vga_adapter.h"

namespace {

struct ModeTable {
    uint8_t mode;
    uint8_t misc_output;
    uint8_t seq[5];
    uint8_t crtc[CRTC_REGISTERS];
    uint8_t gc[9];
    uint8_t attr[ATTR_REGISTERS];
};

// The sixteen EGA colours as palette register values (DAC entries 0-63).
#define EGA_PALETTE 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, \
                    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F

constexpr ModeTable mode_tables[] = {
    {0x03, 0x67,  // 80x25 colour text, 720x400
     {0x03, 0x00, 0x0F, 0x00, 0x02},
     {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
      0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
     {EGA_PALETTE, 0x0C, 0x00, 0x0F, 0x08, 0x00}},
    {0x10, 0xA3,  // 640x350, 16 colours
     {0x03, 0x01, 0x0F, 0x00, 0x06},
     {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x40, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x83, 0x85, 0x5D, 0x28, 0x0F, 0x63, 0xBA, 0xE3, 0xFF},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
     {EGA_PALETTE, 0x01, 0x00, 0x0F, 0x00, 0x00}},
    {0x12, 0xE3,  // 640x480, 16 colours
     {0x03, 0x01, 0x0F, 0x00, 0x06},
     {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00, 0x40, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0xEA, 0x8C, 0xDF, 0x28, 0x00, 0xE7, 0x04, 0xE3, 0xFF},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
     {EGA_PALETTE, 0x01, 0x00, 0x0F, 0x00, 0x00}},
};

#undef EGA_PALETTE

constexpr const ModeTable* find_mode(uint8_t mode) {
    for (const ModeTable& table : mode_tables)
        if (table.mode == mode) return &table;
    return nullptr;
}

// The registers a mode set leaves. The DAC gets the 64 EGA colours in entries 0-63:
// bits 0-2 of an entry are blue, green, red at two thirds, bits 3-5 the same at one
// third. Entries 64-255 are black.
constexpr VgaRegisters registers_after(const ModeTable& table, uint32_t change_count) {
    VgaRegisters r{};
    r.bios_mode = table.mode;
    r.misc_output = table.misc_output;
    for (int i = 0; i < 5; ++i) r.seq[i] = table.seq[i];
    for (int i = 0; i < CRTC_REGISTERS; ++i) r.crtc[i] = table.crtc[i];
    for (int i = 0; i < 9; ++i) r.gc[i] = table.gc[i];
    for (int i = 0; i < ATTR_REGISTERS; ++i) r.attr[i] = table.attr[i];
    r.attr_index = ATTR_PALETTE_ADDRESS_SOURCE;
    for (int i = 0; i < 64; ++i) {
        r.dac[i][0] = uint8_t(((i >> 2) & 1) * 0x2A + ((i >> 5) & 1) * 0x15);
        r.dac[i][1] = uint8_t(((i >> 1) & 1) * 0x2A + ((i >> 4) & 1) * 0x15);
        r.dac[i][2] = uint8_t((i & 1) * 0x2A + ((i >> 3) & 1) * 0x15);
    }
    r.dac_pel_mask = 0xFF;
    r.visible_rows = vga_rows_shown(r);
    r.visible_bytes = uint32_t(r.visible_rows) * 80;
    r.change_count = change_count;
    return r;
}

}  // namespace

VgaRegisters vga = registers_after(*find_mode(0x03), 0);

// Bit 7 of the mode number keeps video memory as it is, as the BIOS does; a mode the
// adapter does not offer leaves everything unchanged.
void bios_set_video_mode(uint8_t mode) {
    const ModeTable* table = find_mode(mode & 0x7F);
    if (!table) return;
    vga = registers_after(*table, vga.change_count + 1);
    if (!(mode & 0x80)) vga_memory_clear();
}

uint8_t host_video_mode() { return vga.bios_mode; }
