// The installer driver: config values, the field table, the shared flags, the message
// panel, the exits, the critical-error prompt and the screen set-up.
#pragma once
#include <cstdint>

constexpr int CONFIG_BLOCK_SIZE = 54;
extern char (&config_block)[CONFIG_BLOCK_SIZE];

extern int32_t archive_size;
extern int32_t unpacked_size;
extern char source_drive[10];
extern char install_path[41];
extern char form_file_name[20];

struct FieldDef {
    uint16_t x;
    uint16_t y;
    uint16_t max_len;
    char* text;
    uint8_t normal_colour;
    uint8_t edit_colour;
};
extern FieldDef field_table[2];

extern uint16_t message_pending;
extern uint16_t temp_handle;

void installer_main();   // the program's entry routine; never returns
void parse_config();

void show_message(const char* text);
[[noreturn]] void finish_install(uint16_t success);

extern const char* const critical_error_texts[16];
int critical_error_prompt(uint16_t not_disk, uint8_t code);
int ask_abort_retry(const char* text);

void setup_screen();
void draw_help_panel();
