// Keyboard polling and the tick timers.
#pragma once
#include <cstdint>

constexpr uint16_t KEY_F1 = 0x3B00, KEY_F3 = 0x3D00, KEY_UP = 0x4800, KEY_DOWN = 0x5000,
                   KEY_HOME = 0x4700, KEY_LEFT = 0x4B00, KEY_RIGHT = 0x4D00, KEY_END = 0x4F00,
                   KEY_INSERT = 0x5200, KEY_DELETE = 0x5300;
constexpr uint8_t CHAR_BACKSPACE = 8, CHAR_ENTER = 13, CHAR_ESC = 27;

constexpr uint16_t TIMER_WAIT = 0, TIMER_BLINK = 1, TIMER_MESSAGE = 2, TIMER_FADE = 250;

uint16_t poll_key();
void set_timer(uint16_t slot, uint16_t ticks);
uint16_t timer_expired(uint16_t slot);
uint16_t wait_ticks(uint16_t ticks);
// Arms TIMER_FADE and waits until it has run out: the pause between two fade steps,
// which the driver hands to the palette (set_fade_pause).
void wait_fade_step(uint16_t ticks);
