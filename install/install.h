// The installation road: target checks, directory creation, disk collection.
#pragma once
#include <cstdint>

// What an installation started with F1 ends with: finished, or refused with the field
// the refusal is about (the main loop focuses field result - 1).
enum InstallResult : uint16_t { INSTALL_DONE = 0, INSTALL_EDIT_SOURCE = 1, INSTALL_EDIT_PATH = 2 };
InstallResult run_install();
int check_free_space(const char* drive_text);
int collect_source_disks();
int read_disk_label(uint16_t handle);

// Waits for a key that gives a character (function and cursor keys are passed over)
// and returns that character. Used by the yes/no questions and the disk prompts.
uint8_t wait_character_key();

// The label at the start of every Source.NNN: this text, the disk number, one spare byte.
constexpr int DISK_LABEL_SIZE = 16;
constexpr char DISK_LABEL_TEXT[] = "BRISKLOOM DISK";
constexpr int DISK_LABEL_TEXT_SIZE = 14;
