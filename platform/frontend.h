// Inside platform/: what the front ends (the SDL2 window and the headless runner) share
// with the keyboard, the tick count, the console and the DOS and adapter files.
#pragma once
#include <cstdint>

enum FrontEndKind {
    FRONT_NONE,      // no start call: in-process tests drive the machine by hand
    FRONT_HEADLESS,  // --headless or host_start_headless: virtual time, scripted keys
    FRONT_WINDOW     // the SDL2 window: real time, real keys
};
FrontEndKind frontend_kind();
// Makes kind the running front end with a fresh keyboard, clock and console.
void frontend_reset(FrontEndKind kind);

// The window's operations, filled in by window_open (platform/window.cpp). The keyboard,
// the clock and the console reach the window only through them, so a program that never
// opens one (the extraction tool) links no SDL at all.
struct WindowOps {
    void (*poll)(int idle);        // every keyboard poll and tick read; idle: nothing new
    void (*wait)();                // the program waits for a key
    void (*beep)();
    uint32_t (*tick_count)();      // from the host's local time since midnight
    void (*close)();
};
extern WindowOps window_ops;

// Ends the run with an exit status: through the exit hook when a test set one, else by
// ending the process (standard output flushed). The console's state is reset by
// frontend_reset_console for a fresh machine.
[[noreturn]] void frontend_end(int code);
void frontend_reset_console();

// ---- Keyboard queue (bios_keyboard.cpp) ----
int key_queue_push(uint16_t code);  // 0 when the queue was full and the key was dropped
void key_queue_clear();

// ---- Tick count (bios_ticks.cpp) ----
enum { TICKS_PER_DAY = 1573040 };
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
void virtual_time_reset();
