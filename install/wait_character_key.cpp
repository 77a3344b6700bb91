// The wait shared by the yes/no questions and the disk prompts: busy polling, no time-out.
#include "install/install.h"
#include "input/keyboard.h"

uint8_t wait_character_key() {
    for (;;) {
        uint8_t character = uint8_t(poll_key() & 0xFF);
        if (character != 0) return character;
    }
}
