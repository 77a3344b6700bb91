// The EGA/VGA adapter as the screen code programs it: I/O ports and the 64 KB video
// memory window at segment 0xA000, with the four planes behind their latches.
#pragma once
#include <cstdint>

void port_write_byte(uint16_t port, uint8_t value);
void port_write_word(uint16_t port, uint16_t value);  // index in the low byte, value in the high byte
uint8_t port_read_byte(uint16_t port);

uint8_t video_read_byte(uint16_t offset);             // loads the four latches
void video_write_byte(uint16_t offset, uint8_t value);
