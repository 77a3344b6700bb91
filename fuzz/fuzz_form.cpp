// Fuzz target: the input is the form file INSTALL.FRM on the current drive. It is
// opened, every image the directory counts is loaded and drawn as start-up draws
// image 0, and each block is released again.
#include "fuzz/fuzz_harness.h"

#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"
#include "screen/draw.h"
#include "screen/form.h"
#include "screen/form_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    put_drive_file("INSTALL.FRM", data, size);
    // The file is new on the drive each time; the DOS layer must see it, or nothing
    // below is fuzzed.
    uint16_t check = dos_open_file("INSTALL.FRM");
    if (check == 0) __builtin_trap();
    dos_close_file(check);
    uint32_t memory_before = host_memory_free();
    FormDirectory directory = {};
    if (open_form(&directory, "INSTALL.FRM")) {
        for (int i = 0; i < directory.image_count && i < FORM_MAX_IMAGES; ++i) {
            uint8_t* block = nullptr;
            if (!load_form_image(&directory, int16_t(i), &block)) {
                if (block != nullptr) __builtin_trap();  // a refused load hands out nothing
                continue;
            }
            put_bitmap(0, 0, block + FORM_PALETTE_BYTES);
            dos_release_memory(block);
        }
        dos_close_file(directory.handle);
    }
    if (host_memory_free() != memory_before) __builtin_trap();  // every block came back
    clear_drive();
    return 0;
}
