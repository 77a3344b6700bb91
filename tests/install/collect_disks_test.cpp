// collect_source_disks on runs that end normally: temp.arj holds exactly the disks' data,
// the bars end where the counts put them, the bell rings once per next-disk prompt.
#include "install/install.h"
#include "install/install_texts.h"
#include "driver/installer.h"
#include "driver/screen_capture.h"
#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"
#include "screen/display.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint16_t KEY_ENTER = 0x1C0D, KEY_F5 = 0x3F00;

std::string disk_file(const char* label_text, int number, const std::string& data) {
    std::string file = label_text;
    file += char(number);
    file += char(0xA5);
    return file + data;
}

std::string pattern(size_t size, int salt) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) data[i] = char((i * 131 + size + salt) >> 3);
    return data;
}

// A bar as it must look: its clean copy, the caption, then width pixels inverted.
std::vector<uint8_t> reference_bar(uint16_t y, const char* caption, uint16_t width) {
    copy_block(200, uint16_t(y + 400), 200, y, 240, 16);
    draw_text(288, y, 15, caption);
    if (width) fill_bar(200, y, width, 16, 255);
    return capture_indices(200, y, 240, 16);
}

struct Case {
    const char* what;
    std::vector<std::string> disks;   // data parts of Source.001, 002, ...
    const char* label_text;
    int32_t archive_size;
    int prompts;                      // next-disk prompts (one key each)
    const char* last_caption;
    uint16_t bar2_width;
};

TEST(CollectSourceDisks, CopiesTheSetAndDrawsTheBars) {
    const Case cases[] = {
        {"full chunks and a short disk", {pattern(65536, 1), pattern(1000, 2)}, "BRISKLOOM DISK",
         66536, 1, "2", 240},
        {"label in small letters", {pattern(40000, 3)}, "briskloom disk", 40000, 0, "1", 240},
        // A disk of only its label copies nothing and leaves its bar empty; the next is
        // asked for because the total is still short.
        {"a disk with no data", {pattern(5000, 4), "", pattern(7000, 5)}, "BRISKLOOM DISK", 12000,
         2, "3", 240},
        // The last disk is copied to its end even past archive_size; bar 1 stops at 240.
        {"more data than archive_size", {pattern(30000, 6), pattern(30000, 7)}, "BRISKLOOM DISK",
         40000, 1, "2", 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string floppy = make_temp_dir("collect_a");
        std::string target = make_temp_dir("collect_c");
        std::string archive;
        for (size_t i = 0; i < c.disks.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/Source.%03d", int(i + 1));
            ASSERT_TRUE(write_file(floppy + name, disk_file(c.label_text, int(i + 1), c.disks[i])));
            archive += c.disks[i];
        }
        host_start_headless();
        host_set_time_running(1);
        set_display_mode();
        paint_pattern(200, 180, 240, 200, 2);
        paint_pattern(200, 580, 240, 200, 1);
        ASSERT_EQ(host_map_drive('A', floppy.c_str()), 0);
        ASSERT_EQ(host_map_drive('C', target.c_str()), 0);
        ASSERT_EQ(host_set_current_drive('C'), 0);
        std::strcpy(source_drive, "A:");
        archive_size = c.archive_size;
        // A key without a character first: the prompt passes over it.
        for (int i = 0; i < c.prompts; ++i) {
            host_queue_key(KEY_F5);
            host_queue_key(KEY_ENTER);
        }
        uint32_t bells = host_bell_count();
        // Right of the bars: a bar that ran past its 240 pixels would change it.
        std::vector<uint8_t> beyond = capture_indices(440, 280, 64, 56);

        collect_source_disks();

        EXPECT_EQ(read_file(target + "/TEMP.ARJ"), archive);
        EXPECT_EQ(host_bell_count() - bells, uint32_t(c.prompts));
        EXPECT_EQ(capture_indices(440, 280, 64, 56), beyond);
        std::vector<uint8_t> bar1 = capture_indices(200, 280, 240, 16);
        std::vector<uint8_t> bar2 = capture_indices(200, 320, 240, 16);
        std::vector<uint8_t> panel = panel_now();
        char caption[16];
        std::snprintf(caption, sizeof caption, TEXT_DISK_CAPTION, std::atoi(c.last_caption));
        EXPECT_EQ(bar1, reference_bar(280, TEXT_COPY_CAPTION, 240));
        EXPECT_EQ(bar2, reference_bar(320, caption, c.bar2_width));
        EXPECT_EQ(panel, reference_panel({TEXT_READING_DISK}));
    }
}

TEST(CollectSourceDisks, NoDiskReadWhenArchiveSizeIsZero) {
    std::string floppy = make_temp_dir("collect_zero_a");
    std::string target = make_temp_dir("collect_zero_c");
    host_start_headless();
    set_display_mode();
    ASSERT_EQ(host_map_drive('A', floppy.c_str()), 0);
    ASSERT_EQ(host_map_drive('C', target.c_str()), 0);
    ASSERT_EQ(host_set_current_drive('C'), 0);
    std::strcpy(source_drive, "A:");
    archive_size = 0;
    uint32_t bells = host_bell_count();
    collect_source_disks();
    ASSERT_TRUE(file_exists(target + "/TEMP.ARJ"));
    EXPECT_EQ(read_file(target + "/TEMP.ARJ"), "");
    EXPECT_EQ(host_bell_count(), bells);
}

}  // namespace
