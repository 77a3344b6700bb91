// The installer driver: the field table, the main loop, the critical-error prompt and
// the screen set-up, over its shared part (driver/shared/).
#pragma once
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

int critical_error_prompt(uint16_t not_disk, uint8_t code);
int ask_abort_retry(const char* text, const char* english);

void setup_screen();
void draw_help_panel();
