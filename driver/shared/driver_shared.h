// The part of the driver that the install steps call: the config values, the flags the
// steps and the exits share, the message panel (the one way to tell the user something)
// and the exits (the one way an installation ends).
#pragma once
#include <cstdint>

#include "disk_set/config_block_layout.h"

extern char (&config_block)[CONFIG_BLOCK_SIZE];

extern int32_t archive_size;
extern int32_t unpacked_size;
extern char source_drive[10];
extern char install_path[41];
extern char form_file_name[CONFIG_FORM_NAME_MAX + 1];

void parse_config();

extern uint16_t message_pending;
extern uint16_t temp_handle;
// Set when this run has created temp.arj; the current directory does not change after
// that, so finish_install deletes it there, and never a temp.arj the user already had.
extern uint16_t temp_created;

// english: the text's translation, told to the platform with it (screen_words.h).
void show_message(const char* text, const char* english);
[[noreturn]] void finish_install(uint16_t success);
