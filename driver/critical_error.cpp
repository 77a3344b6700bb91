// The critical-error prompt: a failing disk operation asks abort or retry in the panel.
#include "driver/installer.h"
#include "driver/shared/driver_texts.h"
#include "platform/dos/dos.h"

#include <cstdio>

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

// A read error on the source drive while a disk's data is copied is that disk's; every
// other error is told as its drive's.
void critical_error_cause(uint8_t code, int drive, char* out, size_t size) {
    const CriticalErrorText& error = critical_error_texts[code & 0x0F];
    char letter = char('A' + drive);
    if (drive < 0)
        std::snprintf(out, size, "The disk %s", error.english);
    else if (error.names_disk && copying_disk != 0 && letter == dos_upper_case(source_drive[0]))
        std::snprintf(out, size, "Disk %d %s", int(copying_disk), error.english);
    else
        std::snprintf(out, size, "Drive %c: %s", letter, error.english);
}

// Called by the platform from inside the failing operation. Errors that do not concern
// a disk are ignored silently; codes above 15 fold onto the table by their low bits.
// Abort ends the program from here, naming what failed; retry clears the panel and
// lets DOS try again.
int critical_error_prompt(uint16_t not_disk, uint8_t code) {
    if (not_disk) return ACTION_IGNORE;
    char cause[CRITICAL_CAUSE_BYTES], english[CRITICAL_CAUSE_BYTES + 32];
    critical_error_cause(code, dos_critical_drive(), cause, sizeof cause);
    std::snprintf(english, sizeof english, critical_error_prompt_english, cause);
    if (ask_abort_retry(critical_error_texts[code & 0x0F].big5, english) == ACTION_ABORT)
        finish_install(0, cause);
    show_message("", "");
    return ACTION_RETRY;
}
