// The clocks of the ports: the PIT's tick arithmetic over a host clock reading, and the
// virtual time of runs without a window.
#pragma once
#include <cstdint>

// Tick count of a host clock reading, microseconds since local midnight, at
// 1,193,182 / 65,536 ticks a second, returning to 0 at TICKS_PER_DAY.
uint32_t ticks_at_time(uint64_t microseconds);
// Microseconds from such a reading to the first one of the next tick (1 to about 54,925).
uint64_t microseconds_to_next_tick(uint64_t microseconds);
// Virtual time, the clock of runs without a window: every tick that passed, never wrapped
// (for the key script's waits).
uint64_t virtual_ticks_passed();
// One empty keyboard poll or tick-count read; every POLLS_PER_TICK of them make a tick.
void virtual_time_poll();
// The tick count of virtual time; the read counts as one poll.
uint32_t virtual_tick_count();
void virtual_time_reset();
