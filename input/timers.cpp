// Tick timers: 256 slots of deadlines in BIOS ticks, tested by polling.
#include "input/keyboard.h"
#include "platform/dos/bios.h"

constexpr int TIMER_SLOTS = 256;

static uint32_t timer_slots[TIMER_SLOTS];    // deadlines, below TICKS_PER_DAY once armed
static uint32_t timer_started[TIMER_SLOTS];  // the count when each slot was armed

// Ticks from `from` to `to` on the daily clock, which returns to 0 at midnight.
static uint32_t ticks_between(uint32_t from, uint32_t to) {
    return to >= from ? to - from : to + TICKS_PER_DAY - from;
}

void set_timer(uint16_t slot, uint16_t ticks) {
    uint32_t now = bios_tick_count();
    uint32_t deadline = now + ticks;
    if (deadline >= TICKS_PER_DAY) deadline -= TICKS_PER_DAY;
    timer_slots[slot & 0xFF] = deadline;
    timer_started[slot & 0xFF] = now;
}

// A slot has run out once more ticks have passed since it was armed than it was armed
// with. Measuring from the arming time on the daily clock keeps a deadline that lies past
// midnight from reading as passed before midnight, and a deadline just before midnight
// from waiting on into the next day. Within one day this is the plain test deadline < now;
// a slot never armed (armed at 0 for 0 ticks) reads as run out once the count is above 0.
uint16_t timer_expired(uint16_t slot) {
    uint32_t now = bios_tick_count();
    uint32_t started = timer_started[slot & 0xFF];
    uint32_t length = ticks_between(started, timer_slots[slot & 0xFF]);
    return ticks_between(started, now) > length ? 1 : 0;
}

static void wait_on(uint16_t slot, uint16_t ticks) {
    set_timer(slot, ticks);
    while (!timer_expired(slot)) {
    }
}

uint16_t wait_ticks(uint16_t ticks) {
    wait_on(TIMER_WAIT, ticks);
    return 1;
}

void wait_fade_step(uint16_t ticks) { wait_on(TIMER_FADE, ticks); }
