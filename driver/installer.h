// The installer driver: config values, the field table, the shared flags, the message
// panel, the exits, the critical-error prompt and the screen set-up.
#pragma once
#include <cstdint>

#include "disk_set/disk_set_format.h"

constexpr int CONFIG_BLOCK_SIZE = 54;
extern char (&config_block)[CONFIG_BLOCK_SIZE];

extern int32_t archive_size;
extern int32_t unpacked_size;
extern char source_drive[10];
extern char install_path[41];
extern char form_file_name[20];

// The longest each string of the config block may be (the numbers: CONFIG_NUMBER_DIGITS_MAX
// of the disk set's description); the two field texts are held to their fields' maximum lengths so that the
// editor never meets a text longer than it allows.
constexpr int CONFIG_SOURCE_DRIVE_MAX = 2, CONFIG_INSTALL_PATH_MAX = 25,
              CONFIG_FORM_NAME_MAX = int(sizeof form_file_name) - 1;
// A block beginning with these 5 bytes marks a program that must not run.
constexpr char CONFIG_FUSE[] = "FUSE:";
constexpr int CONFIG_FUSE_LENGTH = int(sizeof CONFIG_FUSE) - 1;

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
// Set when this run has created temp.arj; the current directory does not change after
// that, so finish_install deletes it there, and never a temp.arj the user already had.
extern uint16_t temp_created;

void installer_main();   // the program's entry routine; never returns
void parse_config();

// english: the text's translation, told to the platform with it (screen_words.h).
void show_message(const char* text, const char* english);
[[noreturn]] void finish_install(uint16_t success);

extern const char* const critical_error_texts[16];
extern const char* const critical_error_english[16];
int critical_error_prompt(uint16_t not_disk, uint8_t code);
int ask_abort_retry(const char* text, const char* english);

void setup_screen();
void draw_help_panel();
