// The DOS console: characters to standard output with the bell, the keyboard read
// without echo, and the end of the program.
#include "platform/dos/bios.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/frontend.h"
#include "platform/dos/machine_control.h"

#include <cstdio>
#include <cstdlib>

namespace {

uint32_t bell_count = 0;
int pending_scan_code = -1;  // the second half of a key without a character
void (*exit_hook)(int code) = nullptr;
int ending_wait = 0;         // the program waits for the key that ends it

}  // namespace

void dos_write_char(char c) {
    if (c == BELL) {
        ++bell_count;
        front_end.beep();
        return;
    }
    std::fputc(c, stdout);
}

int dos_read_char() {
    if (pending_scan_code >= 0) {
        int scan = pending_scan_code;
        pending_scan_code = -1;
        return scan;
    }
    for (;;) {
        uint16_t code = bios_read_key();
        if (code == 0) continue;  // Ctrl+Break's empty code is no character
        uint8_t character = code & 0xFF;
        if (character == 0) pending_scan_code = code >> 8;
        return character;
    }
}

int dos_read_ending_char() {
    ending_wait = 1;
    int c = dos_read_char();
    ending_wait = 0;
    return c;
}

int host_waits_for_ending_key() { return ending_wait; }

uint32_t host_bell_count() { return bell_count; }

void host_set_exit_hook(void (*hook)(int code)) { exit_hook = hook; }

void console_reset() {
    bell_count = 0;
    pending_scan_code = -1;
    ending_wait = 0;
}

void run_end(int code) {
    dos_flush_all_files();
    std::fflush(stdout);
    if (exit_hook) exit_hook(code);
    std::exit(code);
}

void dos_exit(int code) {
    front_end.end(code);
    run_end(code);
}
