// The clocks behind the BIOS tick count: 1,193,182 / 65,536 ticks a second since
// midnight, back to 0 at 1,573,040. The window reads the host's clock; every other run
// uses virtual time, which advances with the program's own polling, so that a run is
// reproducible and fast.
#include "platform/host/virtual_time.h"
#include "platform/dos/bios.h"
#include "platform/dos/machine_control.h"

namespace {

constexpr uint64_t PIT_HZ = 1193182;  // the timer's input clock; one tick is 65,536 of its cycles
constexpr uint64_t TICK_LENGTH = 65536ull * 1000000;  // a tick in PIT cycles times microseconds
constexpr uint32_t POLLS_PER_TICK = 16;
// Virtual time starts at noon, so that a never-armed timer (deadline 0) reads as run out.
constexpr uint32_t VIRTUAL_START = 786521;

uint32_t virtual_count = VIRTUAL_START;  // the tick count of virtual time
uint64_t virtual_passed = 0;             // ticks that passed, never wrapped
uint32_t polls_this_tick = 0;            // empty polls since the last virtual tick
int time_running = 1;

}  // namespace

uint32_t ticks_at_time(uint64_t microseconds) {
    // microseconds * PIT_HZ stays within 64 bits for more than 170 days.
    uint64_t ticks = microseconds * PIT_HZ / TICK_LENGTH;
    return static_cast<uint32_t>(ticks % TICKS_PER_DAY);
}

uint64_t microseconds_to_next_tick(uint64_t microseconds) {
    uint64_t next_tick = microseconds * PIT_HZ / TICK_LENGTH + 1;
    return (next_tick * TICK_LENGTH + PIT_HZ - 1) / PIT_HZ - microseconds;
}

uint64_t virtual_ticks_passed() { return virtual_passed; }

void virtual_time_poll() {
    if (!time_running) return;
    if (++polls_this_tick < POLLS_PER_TICK) return;
    polls_this_tick = 0;
    host_advance_ticks(1);
}

void virtual_time_reset() {
    virtual_count = VIRTUAL_START;
    virtual_passed = 0;
    polls_this_tick = 0;
    time_running = 1;
}

void host_set_ticks(uint32_t ticks) {
    virtual_count = ticks % TICKS_PER_DAY;
    polls_this_tick = 0;
}

void host_advance_ticks(uint32_t ticks) {
    virtual_count = static_cast<uint32_t>((uint64_t(virtual_count) + ticks) % TICKS_PER_DAY);
    virtual_passed += ticks;
}

void host_set_time_running(int running) { time_running = running != 0; }

uint32_t virtual_tick_count() {
    uint32_t now = virtual_count;
    virtual_time_poll();
    return now;
}
