// Collects the source disks: asks for Source.001, Source.002, ... in the source drive,
// checks each disk's label and appends the data behind it to temp.arj in the current
// directory, with an overall and a per-disk progress bar.
#include "install/install.h"
#include "install/install_texts.h"
#include "driver/installer.h"
#include "input/keyboard.h"
#include "platform/dos.h"
#include "screen/draw.h"
#include "screen/layout.h"
#include "screen/text.h"

#include <cstdio>

namespace {

constexpr uint32_t COPY_CHUNK = 32768;
constexpr uint16_t CLEAR_PANEL_H = 200;       // the panel, the field labels, the fields, the bars
constexpr uint16_t CAPTION_X = 288;
constexpr uint16_t BAR_INVERT = 255;          // fill_bar inverts all four planes with it

uint8_t copy_buffer[COPY_CHUNK];

// Grows a bar to count / whole of its 30 steps, filling only the part newly reached.
// The product is taken in 64 bits, and the bar stops at its full width even when the
// disks hold more than the whole.
void update_bar(uint16_t* drawn_px, uint16_t top, int32_t count, int32_t whole) {
    if (whole <= 0) return;
    int64_t steps = int64_t(count) * BAR_STEPS / whole;
    if (steps > BAR_STEPS) steps = BAR_STEPS;
    if (steps < 0) steps = 0;
    uint16_t width = uint16_t(steps * BAR_STEP_PX);
    if (width == *drawn_px) return;
    fill_bar(uint16_t(BAR_X + *drawn_px), top, uint16_t(width - *drawn_px), BAR_H, BAR_INVERT);
    *drawn_px = width;
}

// Shows a disk prompt with the bell and returns 1 when the user pressed Esc.
int prompt_for_disk(const char* format, uint16_t disk) {
    char text[80];
    std::snprintf(text, sizeof text, format, int(disk), source_drive);
    dos_write_char(BELL);
    show_message(text);
    return wait_character_key() == CHAR_ESC;
}

// A disk or temp.arj that cannot be read or written ends the installation as a failure,
// so that a short temp.arj is never extracted and reported as installed.
[[noreturn]] void fail_copy(uint16_t disk_handle, uint16_t temp) {
    if (disk_handle) dos_close_file(disk_handle);
    dos_close_file(temp);
    finish_install(0);
}

}  // namespace

int read_disk_label(uint16_t handle) {
    uint8_t label[DISK_LABEL_SIZE];
    if (dos_read_file(handle, label, DISK_LABEL_SIZE) < DISK_LABEL_SIZE) return 0;
    for (int i = 0; i < DISK_LABEL_TEXT_SIZE; ++i)
        if (dos_upper_case(char(label[i])) != DISK_LABEL_TEXT[i]) return 0;
    return int8_t(label[DISK_LABEL_TEXT_SIZE]);
}

int collect_source_disks() {
    copy_block(PANEL_X, PANEL_SAVE_Y, PANEL_X, PANEL_Y, PANEL_W, CLEAR_PANEL_H);
    uint16_t temp = dos_create_file("temp.arj");
    if (temp == 0) finish_install(0);
    copy_block(BAR_X, BAR1_Y + SAVE_ROW_OFFSET, BAR_X, BAR1_Y, BAR_W, BAR_H);
    draw_text(CAPTION_X, BAR1_Y, COLOUR_TEXT, TEXT_COPY_CAPTION);

    uint16_t disk = 1;          // the disk asked for
    int32_t total_done = 0;     // archive bytes copied from all disks
    uint16_t bar1_px = 0;       // drawn widths of the overall and the per-disk bar
    uint16_t bar2_px = 0;
    char text[80];

    while (total_done < archive_size) {
        std::snprintf(text, sizeof text, "%sSource.%03d", source_drive, int(disk));
        uint16_t source = dos_open_file(text);
        if (source == 0 || read_disk_label(source) != disk) {
            if (source) dos_close_file(source);
            if (prompt_for_disk(TEXT_WRONG_DISK, disk)) {
                dos_close_file(temp);
                finish_install(0);
            }
            continue;
        }

        show_message(TEXT_READING_DISK);
        copy_block(BAR_X, BAR2_Y + SAVE_ROW_OFFSET, BAR_X, BAR2_Y, BAR_W, BAR_H);
        std::snprintf(text, sizeof text, TEXT_DISK_CAPTION, int(disk));
        draw_text(CAPTION_X, BAR2_Y, COLOUR_TEXT, text);

        int32_t file_length = dos_set_position(source, 0, DOS_SEEK_END);
        if (file_length < DISK_LABEL_SIZE ||
            dos_set_position(source, DISK_LABEL_SIZE, DOS_SEEK_START) != DISK_LABEL_SIZE)
            fail_copy(source, temp);
        int32_t data_length = file_length - DISK_LABEL_SIZE;
        int32_t remaining = data_length;
        int32_t disk_done = 0;
        while (remaining != 0) {
            int32_t chunk = remaining <= int32_t(COPY_CHUNK) ? remaining : int32_t(COPY_CHUNK);
            remaining -= chunk;
            if (dos_read_file(source, copy_buffer, uint32_t(chunk)) != chunk ||
                dos_write_file(temp, copy_buffer, uint32_t(chunk)) != chunk)
                fail_copy(source, temp);
            total_done += chunk;
            disk_done += chunk;
            update_bar(&bar1_px, BAR1_Y, total_done, archive_size);
            update_bar(&bar2_px, BAR2_Y, disk_done, data_length);
        }
        dos_close_file(source);

        if (total_done < archive_size) {
            bar2_px = 0;
            ++disk;
            if (prompt_for_disk(TEXT_NEXT_DISK, disk)) {
                dos_close_file(temp);
                dos_run_command("del temp.arj >>nul");
                finish_install(0);
            }
        }
    }
    // A close that fails may leave the last data unwritten.
    if (dos_close_file(temp) != 1) finish_install(0);
    return 0;
}
