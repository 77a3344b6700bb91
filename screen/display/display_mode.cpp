// The build's graphics mode. install_ega uses the EGA mode 0x10 as the BIOS sets it;
// install_vga reprograms mode 0x12 to 400 lines. Compiled once per build.
#include "screen/crtc_400_table.h"
#include "screen/display.h"
#include "platform/vga/vga.h"
#include "platform/vga/vga_registers.h"
#include "platform/dos/bios.h"

#if !defined(DISPLAY_EGA) && !defined(DISPLAY_VGA)
#error "build with DISPLAY_EGA or DISPLAY_VGA"
#endif

#ifdef DISPLAY_EGA

void set_display_mode() { bios_set_video_mode(0x10); }

#else

void set_display_mode() {
    bios_set_video_mode(0x12);
    port_write_word(SEQ_INDEX, 0x0100 | SEQ_RESET);   // synchronous reset begins
    // Sync polarities of a 400-line picture: vertical positive, horizontal negative.
    uint8_t misc = port_read_byte(MISC_READ);
    port_write_byte(MISC_WRITE, uint8_t((misc & 0x3F) | 0x40));
    port_write_word(SEQ_INDEX, 0x0300 | SEQ_RESET);   // the reset ends
    // Lift the write protection of CRTC registers 0-7; the table's value for
    // register 0x11 sets it again.
    port_write_byte(CRTC_INDEX, CRTC_VERTICAL_RETRACE_END);
    uint8_t retrace_end = port_read_byte(CRTC_DATA);
    port_write_byte(CRTC_DATA, uint8_t(retrace_end & 0x7F));
    for (int i = 0; i < CRTC_400_PAIRS; ++i) port_write_word(CRTC_INDEX, crtc_400_table[i]);
}

#endif

void restore_text_mode() { bios_set_video_mode(0x03); }
