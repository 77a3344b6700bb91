// The machine's one way out to the host: a table of operations that the running port
// (the SDL2 window, the headless runner, or the bare port of in-process tests) fills
// at start. The keyboard, the tick count and the console call only this table, so the
// machine never asks which port runs, and a program that never opens a window (the
// extraction tool) links no SDL at all.
#pragma once
#include <cstdint>

struct FrontEnd {
    // A keyboard poll or a tick read: take the host's events and show a changed picture.
    // idle: the read found nothing new (no key waiting, the same tick).
    void (*poll)(int idle);
    void (*wait_key)();             // the program cannot go on without a key
    void (*key_taken)();            // a key was taken from the queue: the program is not idle
    uint32_t (*tick_count)();       // the BIOS tick count; a read also polls
    void (*beep)();
    void (*close)();                // the port lets go of the host (window, script report)
    void (*end)(int code);          // the program ends with code: the port says so and closes
};
extern FrontEnd front_end;

// Makes ops the running port with a fresh keyboard queue and console.
void frontend_install(const FrontEnd& ops);
void key_queue_clear();  // bios_keyboard.cpp
void console_reset();    // dos_console.cpp: no bells rung, no half-read key

// Ends the run with an exit status: through the exit hook when a test set one, else by
// ending the process (standard output flushed).
[[noreturn]] void run_end(int code);

// ---- Keyboard queue (bios_keyboard.cpp), filled by the port ----
int key_queue_push(uint16_t code);  // 0 when the queue was full and the key was dropped
unsigned key_queue_length();
// How many keys the program has read so far: a file untouched since the last one is
// not in use (dos_drive_in_use).
uint32_t keys_read_count();
