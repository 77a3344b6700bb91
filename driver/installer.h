// The installer driver: the field table, the main loop, the critical-error prompt and
// the screen set-up, over its shared part (driver/shared/).
#pragma once
#include <cstddef>
#include <cstdint>

#include "driver/shared/driver_shared.h"

struct FieldDef {
    uint16_t x;
    uint16_t y;
    uint16_t max_len;
    char* text;
    uint8_t normal_colour;
    uint8_t edit_colour;
};
extern FieldDef field_table[2];

void installer_main();   // the program's entry routine; never returns
// 1 when the config block marks a program that must not run ("FUSE:").
int config_block_is_fused();

// The request for the game's disks on the screen, in Chinese and English, and its end
// (text mode again), for a start whose start drive holds no disk.
void show_start_disk_request();
void end_start_disk_request();

int critical_error_prompt(uint16_t not_disk, uint8_t code);
// What failed, in English, for a critical error of code on drive (0 = A:, -1 when not
// known): "Drive C: is write-protected", or "Disk 2 cannot be read: sector not found"
// for a read of the source disk being copied.
constexpr size_t CRITICAL_CAUSE_BYTES = 64;
void critical_error_cause(uint8_t code, int drive, char* out, size_t size);
int ask_abort_retry(const char* text, const char* english);

void setup_screen();
void draw_help_panel();
