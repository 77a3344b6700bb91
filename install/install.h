// The installation road: target checks, directory creation, disk collection.
#pragma once
#include <cstddef>
#include <cstdint>

#include "archive/extract.h"

// What an installation started with F1 ends with: finished, or refused with the field
// the refusal is about (the main loop focuses field result - 1).
enum InstallResult : uint16_t { INSTALL_DONE = 0, INSTALL_EDIT_SOURCE = 1, INSTALL_EDIT_PATH = 2 };
InstallResult run_install();
int check_free_space(const char* drive_text);
int collect_source_disks();
int read_disk_label(uint16_t handle);
// The English of why the extraction failed: its reason (decoder.extract_failure) told
// of the entry being extracted, "Damaged data in GAME.EXE: CRC error".
constexpr size_t EXTRACTION_CAUSE_BYTES = 600;
void extraction_cause(const char* reason, const char* name, char* out, size_t size);

// Waits for a key that gives a character (function and cursor keys are passed over)
// and returns that character. Used by the yes/no questions and the disk prompts.
uint8_t wait_character_key();

// The installer's calls of the extraction: its bars, its caption and method 4's pause.
extern const ExtractionCalls extraction_display;
// The extraction bars: n bytes of the entry in stored_name were written, against the
// configured unpacked_size overall; 0 when the entry begins (its bar is cleared and
// named).
void show_extraction_progress(int32_t n);
