// The single-line field editor with its blinking cursor.
#pragma once
#include <cstdint>

extern uint8_t insert_mode;

// What brings the help text back into the panel once a message's time is over. The
// driver, which draws the panel, sets it before the first edit_field.
void set_help_redraw(void (*redraw)());

uint16_t edit_field(uint16_t x, uint16_t y, uint16_t max_len, char* text,
                    uint8_t normal_colour, uint8_t edit_colour, uint16_t* message_pending);
