// The BIOS keyboard service: a queue of 16-bit key codes, filled by the window's key
// events, the headless runner's key script or host_queue_key.
#include "platform/dos/bios.h"
#include "platform/media/dos_image_medium.h"
#include "platform/dos/frontend.h"
#include "platform/dos/machine_control.h"

namespace {

// Larger than the PC's 15 keys, so that a test can queue a whole field's text at once.
constexpr unsigned QUEUE_SIZE = 256;
uint16_t queue[QUEUE_SIZE];  // ring of waiting keys
unsigned queue_head = 0;     // next key to read
unsigned queue_count = 0;    // keys waiting
uint32_t keys_read = 0;      // keys the program has read

uint16_t queue_pop() {
    uint16_t code = queue[queue_head];
    queue_head = (queue_head + 1) % QUEUE_SIZE;
    --queue_count;
    return code;
}

}  // namespace

int key_queue_push(uint16_t code) {
    if (queue_count == QUEUE_SIZE) return 0;
    queue[(queue_head + queue_count) % QUEUE_SIZE] = code;
    ++queue_count;
    return 1;
}

unsigned key_queue_length() { return queue_count; }

uint32_t keys_read_count() { return keys_read; }

void key_queue_clear() { queue_head = queue_count = 0; }

void host_queue_key(uint16_t code) { key_queue_push(code); }

// A program that waits for a key holds no block device open (a disk prompt: the user may
// change the disk, detach a loop device).
int bios_key_waiting() {
    if (queue_count == 0) image_medium_let_go_devices(true);
    front_end.poll(queue_count == 0);
    return queue_count != 0;
}

uint16_t bios_read_key() {
    if (queue_count == 0) image_medium_let_go_devices(false);
    while (queue_count == 0) front_end.wait_key();
    front_end.key_taken();
    ++keys_read;
    return queue_pop();
}

uint32_t bios_tick_count() { return front_end.tick_count(); }
