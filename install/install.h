// The installation road: target checks, directory creation, disk collection.
#pragma once
#include <cstdint>

uint16_t run_install();
int check_free_space(const char* drive_text);
int collect_source_disks();
int read_disk_label(uint16_t handle);

// Waits for a key that gives a character (function and cursor keys are passed over)
// and returns that character. Used by the yes/no questions and the disk prompts.
uint8_t wait_character_key();
