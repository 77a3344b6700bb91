// Keyboard polling through the BIOS keyboard service.
#include "input/keyboard.h"
#include "platform/dos/bios.h"

// Never waits. A waiting code of 0 (what the BIOS stores for Ctrl+Break) is taken off
// the queue and reads as no key.
uint16_t poll_key() {
    if (!bios_key_waiting()) return 0;
    return bios_read_key();
}
