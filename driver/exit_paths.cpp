// The end of an installation, on success as on failure.
#include "driver/driver_texts.h"
#include "driver/installer.h"
#include "platform/dos.h"
#include "screen/display.h"

// Shows the closing text, waits for a key, removes temp.arj and leaves in text mode.
// The close and the delete may fail (there may be no temp.arj yet); the exit goes on.
void finish_install(uint16_t success) {
    show_message(success ? text_install_done : text_install_failed);
    dos_read_char();
    if (temp_handle != 0) {
        dos_close_file(temp_handle);
        temp_handle = 0;
    }
    dos_delete_file("temp.arj");
    restore_text_mode();
    dos_exit(0);
}
