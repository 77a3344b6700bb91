// The texts the install steps show, as Big5 bytes, each with its English; and the
// English of what ends an installation.
#pragma once

extern const char TEXT_BAD_SOURCE_DRIVE[];
extern const char TEXT_BAD_SOURCE_DRIVE_ENGLISH[];
extern const char TEXT_ASK_DRIVE_C[];
extern const char TEXT_ASK_DRIVE_C_ENGLISH[];
extern const char TEXT_ENTER_DRIVE[];
extern const char TEXT_ENTER_DRIVE_ENGLISH[];
extern const char TEXT_HARD_DISK_ONLY[];
extern const char TEXT_HARD_DISK_ONLY_ENGLISH[];
extern const char TEXT_HARD_DISK_ERROR[];
extern const char TEXT_HARD_DISK_ERROR_ENGLISH[];
extern const char TEXT_NOT_ENOUGH_SPACE[];
extern const char TEXT_NOT_ENOUGH_SPACE_ENGLISH[];
extern const char TEXT_ASK_EXISTING_DIR[];
extern const char TEXT_ASK_EXISTING_DIR_ENGLISH[];
extern const char TEXT_ENTER_PATH[];
extern const char TEXT_ENTER_PATH_ENGLISH[];
extern const char TEXT_CANNOT_OPEN_DIR[];
extern const char TEXT_CANNOT_OPEN_DIR_ENGLISH[];
extern const char TEXT_COPY_CAPTION[];
extern const char TEXT_COPY_CAPTION_ENGLISH[];
extern const char TEXT_WRONG_DISK[];
extern const char TEXT_WRONG_DISK_ENGLISH[];
extern const char TEXT_READING_DISK[];
extern const char TEXT_READING_DISK_ENGLISH[];
extern const char TEXT_DISK_CAPTION[];
extern const char TEXT_DISK_CAPTION_ENGLISH[];
extern const char TEXT_NEXT_DISK[];
extern const char TEXT_NEXT_DISK_ENGLISH[];
extern const char TEXT_DECOMPRESSING[];
extern const char TEXT_DECOMPRESSING_ENGLISH[];
extern const char TEXT_EXTRACT_CAPTION[];
extern const char TEXT_EXTRACT_CAPTION_ENGLISH[];

extern const char CAUSE_ESC[];
extern const char CAUSE_TEMP_NOT_CREATED[];
extern const char CAUSE_DISK_NOT_READ[];  // %d: the disk
extern const char CAUSE_TEMP_NOT_WRITTEN[];
extern const char CAUSE_TEMP_NOT_READ[];

struct ExtractionCause {
    const char* reason;   // the extraction's reason (decoder.extract_failure); nullptr ends the table
    const char* english;  // %s: the entry's name (the reason itself, for the last)
};
extern const ExtractionCause EXTRACTION_CAUSES[];
