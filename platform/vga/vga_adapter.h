// Register state of the adapter model, shared by the register blocks, the video memory
// and the renderer. One instance, `vga`, constant-initialised to the state the BIOS leaves
// after mode 3, so the model works without any start-up call.
#pragma once
#include <cstdint>

#include "platform/vga/vga_registers.h"

struct VgaRegisters {
    uint8_t bios_mode;           // number of the last BIOS mode set
    uint8_t misc_output;         // Miscellaneous Output (0x3C2 / 0x3CC)

    uint8_t seq_index;           // Sequencer index (0x3C4), 0-7
    uint8_t seq[8];              // Sequencer registers; 0-4 exist

    uint8_t gc_index;            // Graphics Controller index (0x3CE), 0-15
    uint8_t gc[16];              // Graphics Controller registers; 0-8 exist

    uint8_t crtc_index;          // CRTC index (0x3D4), 0-31
    uint8_t crtc[32];            // CRTC registers; 0-0x18 exist

    uint8_t attr_index;          // Attribute index byte as written: register in bits 0-4, PAS 0x20
    uint8_t attr_at_data;        // flip-flop: 0 next 0x3C0 write is an index, 1 it is data
    uint8_t attr[32];            // Attribute registers; 0-0x14 exist

    uint8_t dac[256][3];         // DAC entries, red, green, blue, 6-bit levels
    uint8_t dac_pel_mask;        // PEL mask (0x3C6)
    uint8_t dac_write_index;     // entry the next 0x3C9 writes complete
    uint8_t dac_write_step;      // 0 red, 1 green, 2 blue
    uint8_t dac_write_staged[3]; // levels written so far for dac_write_index
    uint8_t dac_read_index;      // entry the next 0x3C9 reads come from
    uint8_t dac_read_step;       // 0 red, 1 green, 2 blue
    uint8_t dac_last_set;        // 0 after 0x3C8 (write), 3 after 0x3C7 (read), as 0x3C7 reports

    uint8_t status_phase;        // Input Status 1 reads, cycling through display and retrace

    int visible_rows;            // rows shown, kept up to date by the CRTC and the mode set
    uint32_t visible_bytes;      // visible_rows * 80: plane writes below it change the picture
    uint32_t change_count;       // grows on every change of what is shown
};

extern VgaRegisters vga;

// Register blocks, one file each (platform/vga/vga_<block>.cpp).
void vga_sequencer_write(uint16_t port, uint8_t value);
uint8_t vga_sequencer_read(uint16_t port);
void vga_graphics_write(uint16_t port, uint8_t value);
uint8_t vga_graphics_read(uint16_t port);
void vga_crtc_write(uint16_t port, uint8_t value);
uint8_t vga_crtc_read(uint16_t port);
void vga_attribute_write(uint16_t port, uint8_t value);
uint8_t vga_attribute_read(uint16_t port);
uint8_t vga_input_status_1();
void vga_dac_write(uint16_t port, uint8_t value);
uint8_t vga_dac_read(uint16_t port);

// Rows shown: Vertical Display End with bit 8 from Overflow bit 1 and bit 9 from Overflow
// bit 6, plus 1. Text mode keeps no contents in this model; its blank screen is 400 rows.
constexpr int vga_rows_shown(const VgaRegisters& r) {
    if (!(r.attr[ATTR_MODE_CONTROL] & 0x01)) return 400;  // Mode Control bit 0: graphics
    uint8_t overflow = r.crtc[CRTC_OVERFLOW];
    int end = r.crtc[CRTC_VERTICAL_DISPLAY_END] | ((overflow & 0x02) << 7) | ((overflow & 0x40) << 3);
    return end + 1;
}
// Recomputes visible_rows from the CRTC and counts a change when it moved.
void vga_crtc_update_visible_rows();
// Clears all four planes and the latches.
void vga_memory_clear();
// The 65,536 offsets of video memory, plane p of each in bits 8p to 8p+7 (for the renderer).
const uint32_t* vga_memory_planes();
