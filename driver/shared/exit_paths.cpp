// The end of an installation, on success as on failure.
#include "archive/extract.h"
#include "driver/shared/driver_texts.h"
#include "driver/shared/driver_shared.h"
#include "platform/dos/dos.h"
#include "platform/dos/screen_words.h"
#include "screen/display.h"

#include <cstdio>

// Callers and scripts tell a finished installation from a failed one by the exit code.
constexpr int EXIT_INSTALLED = 0, EXIT_FAILED = 1;
// A cause may name an entry of the archive: the title and standard error take it whole,
// the English panel what its four lines hold.
constexpr size_t FAILURE_ENGLISH_BYTES = 640;

// Shows the closing text (a failure's English with its cause), waits for a key, removes
// temp.arj (when this run made it) and the file of an entry left unfinished, and leaves
// in text mode. The close and the deletes may fail; the exit goes on. A delete may also
// meet a disk error whose prompt is answered with abort, which comes back here: the
// program then ends at once with failure instead of starting the clean-up again.
void finish_install(uint16_t success, const char* cause) {
    static uint16_t ending = 0;
    if (ending) {
        restore_text_mode();
        dos_exit(EXIT_FAILED);
    }
    ending = 1;
    if (success) {
        show_message(text_install_done, text_install_done_english);
    } else {
        char english[FAILURE_ENGLISH_BYTES];
        std::snprintf(english, sizeof english, text_install_failed_english, cause);
        show_message(text_install_failed, english);
    }
    tell_installation(success ? "." : nullptr);  // the install folder is the current one
    dos_read_ending_char();
    if (temp_handle != 0) {
        dos_close_file(temp_handle);
        temp_handle = 0;
    }
    discard_unfinished_entry();
    if (temp_created) dos_delete_file("temp.arj");
    restore_text_mode();
    dos_exit(success ? EXIT_INSTALLED : EXIT_FAILED);
}
