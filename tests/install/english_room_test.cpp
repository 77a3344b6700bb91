// The English screen's panel messages in their room: every one, at its widest (a disk
// number of three digits, each cause of a failure with a full 8.3 name), takes at most
// the panel's four lines when broken between words, and no word of it is cut.
#include "driver/installer.h"
#include "driver/shared/driver_texts.h"
#include "install/install.h"
#include "install/install_texts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string formatted(const char* format, const char* value) {
    char text[700];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string disk_prompt(const char* format) {
    char text[200];
    std::snprintf(text, sizeof text, format, 127, "B:");
    return text;
}

// The words of a text, one space between each.
std::string words_of(const std::string& text) {
    std::istringstream in(text);
    std::string word, words;
    while (in >> word) words += (words.empty() ? "" : " ") + word;
    return words;
}

std::vector<std::string> panel_messages() {
    std::vector<std::string> texts = {
        TEXT_BAD_SOURCE_DRIVE_ENGLISH, TEXT_ASK_DRIVE_C_ENGLISH, TEXT_ENTER_DRIVE_ENGLISH,
        TEXT_HARD_DISK_ONLY_ENGLISH,   TEXT_HARD_DISK_ERROR_ENGLISH, TEXT_NOT_ENOUGH_SPACE_ENGLISH,
        TEXT_ASK_EXISTING_DIR_ENGLISH, TEXT_ENTER_PATH_ENGLISH,  TEXT_CANNOT_OPEN_DIR_ENGLISH,
        TEXT_READING_DISK_ENGLISH,     TEXT_DECOMPRESSING_ENGLISH, text_install_done_english,
        disk_prompt(TEXT_WRONG_DISK_ENGLISH), disk_prompt(TEXT_NEXT_DISK_ENGLISH),
    };
    char disk_not_read[64];
    std::snprintf(disk_not_read, sizeof disk_not_read, CAUSE_DISK_NOT_READ, 127);
    std::vector<std::string> causes = {CAUSE_ESC, CAUSE_TEMP_NOT_CREATED, disk_not_read,
                                       CAUSE_TEMP_NOT_WRITTEN, CAUSE_TEMP_NOT_READ};
    for (const ExtractionCause* c = EXTRACTION_CAUSES;; ++c) {
        char cause[EXTRACTION_CAUSE_BYTES];
        extraction_cause(c->reason ? c->reason : "header crc mismatch", "ABCDEFGH.EXT", cause, sizeof cause);
        causes.push_back(cause);
        if (!c->reason) break;
    }
    // Every critical error on a hard disk, and on the source drive while disk 127 is copied.
    std::snprintf(source_drive, sizeof source_drive, "A:");
    copying_disk = 127;
    for (int drive : {0, 2})
        for (uint8_t code = 0; code < 16; ++code) {
            char cause[CRITICAL_CAUSE_BYTES];
            critical_error_cause(code, drive, cause, sizeof cause);
            texts.push_back(formatted(critical_error_prompt_english, cause));
            causes.push_back(cause);
        }
    copying_disk = 0;
    for (const std::string& cause : causes) texts.push_back(formatted(text_install_failed_english, cause.c_str()));
    return texts;
}

TEST(EnglishRoom, EveryPanelMessageFitsThePanelBetweenWords) {
    for (const std::string& text : panel_messages()) {
        char lines[PANEL_LINES][PANEL_LINE_BYTES + 1];
        int needed = english_panel_lines(text.c_str(), lines, PANEL_LINES);
        EXPECT_LE(needed, PANEL_LINES) << text;
        std::string joined;
        for (int i = 0; i < needed && i < PANEL_LINES; ++i) joined += std::string(lines[i]) + " ";
        EXPECT_EQ(words_of(joined), words_of(text)) << text;
    }
}

}  // namespace
