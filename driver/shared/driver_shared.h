// The part of the driver that the install steps call: the config values, the flags the
// steps and the exits share, the message panel (the one way to tell the user something)
// and the exits (the one way an installation ends).
#pragma once
#include <cstdint>

#include "disk_set/config_block_layout.h"
#include "platform/dos/screen_words.h"
#include "screen/layout.h"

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

// The source disk whose data the collection copies now (1, 2, ...; its label was
// accepted), 0 when none: a read error on the source drive is told as that disk's.
extern uint16_t copying_disk;

// Shows text in the panel, in 26-byte pieces; on the English screen english instead,
// broken between words (english_panel_lines). english is told to the platform with it
// (screen_words.h).
void show_message(const char* text, const char* english);
// The lines english takes in the panel: broken at each '\n', else between words, each
// at most PANEL_LINE_BYTES (a word longer than a line is broken inside it). Fills the
// first max_lines of lines, each NUL-terminated, and returns how many the whole text needs.
int english_panel_lines(const char* english, char (*lines)[PANEL_LINE_BYTES + 1], int max_lines);

// The one of a text's two forms that the screen draws: the English on the English
// screen, else the Big5 bytes.
inline const char* shown_text(const char* big5, const char* english) {
    return screen_in_english() ? english : big5;
}

// Ends a started installation, with success or failure. cause, on failure, says in
// English what went wrong ("Stopped: you pressed Esc"): the title, standard error and
// the English screen tell it, where the Big5 failure text is one for every cause.
[[noreturn]] void finish_install(uint16_t success, const char* cause);
