// Collects the source disks: asks for Source.001, Source.002, ... in the source drive,
// checks each disk's label and appends the data behind it to temp.arj in the current
// directory, with an overall and a per-disk progress bar.
#include "install/install.h"
#include "install/install_texts.h"
#include "disk_set/disk_set_format.h"
#include "driver/shared/driver_shared.h"
#include "input/keyboard.h"
#include "platform/dos/dos.h"
#include "platform/dos/screen_words.h"
#include "screen/draw.h"
#include "screen/layout.h"
#include "screen/progress_bar.h"

#include <cstdio>

namespace {

constexpr uint32_t COPY_CHUNK = 32768;

uint8_t copy_buffer[COPY_CHUNK];

// Shows a disk prompt with the bell and returns 1 when the user pressed Esc. The
// English gets the same disk number and drive.
int prompt_for_disk(const char* format, const char* english_format, uint16_t disk) {
    char text[80], english[100];
    std::snprintf(text, sizeof text, format, int(disk), source_drive);
    std::snprintf(english, sizeof english, english_format, int(disk), source_drive);
    dos_write_char(BELL);
    show_message(text, english);
    tell_disk_asked(source_drive);
    return wait_character_key() == CHAR_ESC;
}

// A disk or temp.arj that cannot be read or written ends the installation as a failure,
// so that a short temp.arj is never extracted and reported as installed.
[[noreturn]] void fail_copy(uint16_t disk_handle, uint16_t temp, const char* cause) {
    if (disk_handle) dos_close_file(disk_handle);
    dos_close_file(temp);
    finish_install(0, cause);
}

[[noreturn]] void fail_disk_read(uint16_t disk_handle, uint16_t temp, uint16_t disk) {
    char cause[40];
    std::snprintf(cause, sizeof cause, CAUSE_DISK_NOT_READ, int(disk));
    fail_copy(disk_handle, temp, cause);
}

}  // namespace

int read_disk_label(uint16_t handle) {
    uint8_t label[DISK_LABEL_SIZE];
    if (dos_read_file(handle, label, DISK_LABEL_SIZE) < DISK_LABEL_SIZE) return 0;
    return disk_label_number(label);
}

int collect_source_disks() {
    // The panel, the field labels, the fields and the bars get their clean background.
    copy_block(PANEL_X, PANEL_SAVE_Y, PANEL_X, PANEL_Y, PANEL_W, PANEL_SAVE_H);
    uint16_t temp = dos_create_file("temp.arj");
    if (temp == 0) finish_install(0, CAUSE_TEMP_NOT_CREATED);
    temp_created = 1;
    ProgressBar total_bar = {BAR1_Y, 0, COLOUR_BAR_COPY};
    ProgressBar disk_bar = {BAR2_Y, 0, COLOUR_BAR_COPY};
    clear_progress_bar(&total_bar);
    draw_bar_caption(&total_bar, COPY_CAPTION_X,
                     shown_text(TEXT_COPY_CAPTION, TEXT_COPY_CAPTION_ENGLISH));
    tell_screen_text(TEXT_COPY_CAPTION, TEXT_COPY_CAPTION_ENGLISH, SCREEN_FORM);

    uint16_t disk = 1;          // the disk asked for
    int32_t total_done = 0;     // archive bytes copied from all disks
    char text[80];

    while (total_done < archive_size) {
        std::snprintf(text, sizeof text, "%s%s", source_drive, source_disk_name(disk).c_str());
        uint16_t source = dos_open_file(text);
        if (source == 0 || read_disk_label(source) != disk) {
            if (source) dos_close_file(source);
            if (prompt_for_disk(TEXT_WRONG_DISK, TEXT_WRONG_DISK_ENGLISH, disk)) {
                dos_close_file(temp);
                finish_install(0, CAUSE_ESC);
            }
            continue;
        }

        copying_disk = disk;
        show_message(TEXT_READING_DISK, TEXT_READING_DISK_ENGLISH);
        clear_progress_bar(&disk_bar);
        std::snprintf(text, sizeof text, TEXT_DISK_CAPTION, int(disk));
        char english[16];
        std::snprintf(english, sizeof english, TEXT_DISK_CAPTION_ENGLISH, int(disk));
        draw_bar_caption(&disk_bar, COPY_CAPTION_X, shown_text(text, english));
        tell_screen_text(text, english, SCREEN_FORM);

        int32_t file_length = dos_set_position(source, 0, DOS_SEEK_END);
        if (file_length < DISK_LABEL_SIZE ||
            dos_set_position(source, DISK_LABEL_SIZE, DOS_SEEK_START) != DISK_LABEL_SIZE)
            fail_disk_read(source, temp, disk);
        int32_t data_length = file_length - DISK_LABEL_SIZE;
        int32_t remaining = data_length;
        int32_t disk_done = 0;
        while (remaining != 0) {
            int32_t chunk = remaining <= int32_t(COPY_CHUNK) ? remaining : int32_t(COPY_CHUNK);
            remaining -= chunk;
            if (dos_read_file(source, copy_buffer, uint32_t(chunk)) != chunk)
                fail_disk_read(source, temp, disk);
            if (dos_write_file(temp, copy_buffer, uint32_t(chunk)) != chunk)
                fail_copy(source, temp, CAUSE_TEMP_NOT_WRITTEN);
            total_done += chunk;
            disk_done += chunk;
            grow_progress_bar(&total_bar, uint32_t(total_done), archive_size);
            grow_progress_bar(&disk_bar, uint32_t(disk_done), data_length);
        }
        dos_close_file(source);
        copying_disk = 0;

        if (total_done < archive_size) {
            ++disk;
            if (prompt_for_disk(TEXT_NEXT_DISK, TEXT_NEXT_DISK_ENGLISH, disk)) {
                dos_close_file(temp);
                dos_run_command("del temp.arj >>nul");
                finish_install(0, CAUSE_ESC);
            }
        }
    }
    // A close that fails may leave the last data unwritten.
    if (dos_close_file(temp) != 1) finish_install(0, CAUSE_TEMP_NOT_WRITTEN);
    return 0;
}
