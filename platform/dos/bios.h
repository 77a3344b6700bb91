// PC BIOS services: keyboard (interrupt 0x16), tick count (0040:006C) and video mode (interrupt 0x10).
#pragma once
#include <cstdint>

constexpr uint32_t TICKS_PER_DAY = 1573040;  // the tick count returns to 0 at midnight

int bios_key_waiting();           // 1 when a key is in the keyboard queue
uint16_t bios_read_key();         // waits for a key and removes it: scan code high, character low
uint32_t bios_tick_count();       // ticks since midnight, read whole (never torn), wraps at 1,573,040
void bios_set_video_mode(uint8_t mode);  // 3, 0x10 or 0x12, leaving that mode's standard adapter state
