// The critical-error prompt: a failing disk operation asks abort or retry in the panel.
#include "driver/installer.h"
#include "driver/shared/driver_texts.h"
#include "platform/dos/dos.h"

enum { ACTION_IGNORE = 0, ACTION_RETRY = 1, ACTION_ABORT = 2 };

// Rings once, shows the text, then waits for a, A, r or R; every other character is
// passed over without a sound. A key without a character comes as 0 and then its scan
// code, which is skipped with it: F7's scan code reads as "A" and Insert's as "R", and
// neither key may abort or retry.
int ask_abort_retry(const char* text, const char* english) {
    dos_write_char(BELL);
    show_message(text, english);
    for (;;) {
        int c = dos_read_char();
        if (c == 0) {
            dos_read_char();
            continue;
        }
        if (c == 'a' || c == 'A') return ACTION_ABORT;
        if (c == 'r' || c == 'R') return ACTION_RETRY;
    }
}

// Called by the platform from inside the failing operation. Errors that do not concern
// a disk are ignored silently; codes above 15 fold onto the table by their low bits.
// Abort ends the program from here; retry clears the panel and lets DOS try again.
int critical_error_prompt(uint16_t not_disk, uint8_t code) {
    if (not_disk) return ACTION_IGNORE;
    int index = code & 0x0F;
    if (ask_abort_retry(critical_error_texts[index], critical_error_english[index]) == ACTION_ABORT)
        finish_install(0);
    show_message("", "");
    return ACTION_RETRY;
}
