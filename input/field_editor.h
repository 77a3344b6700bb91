// The single-line field editor with its blinking cursor.
#pragma once
#include <cstdint>

extern uint8_t insert_mode;

uint16_t edit_field(uint16_t x, uint16_t y, uint16_t max_len, char* text,
                    uint8_t normal_colour, uint8_t edit_colour, uint16_t* message_pending);
