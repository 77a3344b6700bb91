// The extraction in process: the two progress bars and the entry's name on the
// emulated screen, method 4's pause, and a full disk.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "archive/decoder_state.h"
#include "archive/extract.h"
#include "archive/headers.h"
#include "archive/output.h"
#include "driver/installer.h"
#include "install/install.h"
#include "platform/dos/bios.h"
#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"
#include "screen/display.h"
#include "tests/archive/arj_fixture.h"

using namespace arj_fixture;

namespace {

constexpr int ENTRY_BAR_Y = 320, TOTAL_BAR_Y = 280;

class ExtractionDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        host_start_headless();
        set_display_mode();
    }
};

// Colour indices of rows y to y + height - 1, columns 0-639.
std::vector<uint8_t> rows(int y, int height) {
    std::vector<uint8_t> v;
    for (int row = y; row < y + height; row++)
        for (int x = 0; x < 640; x++) v.push_back(host_pixel_index(x, row));
    return v;
}

// The columns whose pixels differ between two captures of the same rows.
std::vector<int> changed_columns(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::vector<int> columns;
    for (int x = 0; x < 640; x++)
        for (size_t row = 0; row < a.size() / 640; row++)
            if (a[row * 640 + x] != b[row * 640 + x]) {
                columns.push_back(x);
                break;
            }
    return columns;
}

void start_entry(const char* name, int32_t size) {
    std::strcpy(decoder.stored_name, name);
    decoder.entry_header.entry_size = size;
    show_extraction_progress(0);
}

// Width of the filled part of a bar: the columns from 200 that are inverted against
// the capture taken before any bytes were reported.
int filled_width(const std::vector<uint8_t>& clean, int y) {
    std::vector<uint8_t> now = rows(y, 16);
    int width = 0;
    while (width < 640 - 200) {
        bool inverted = true;
        for (int row = 0; row < 16; row++) {
            size_t at = size_t(row) * 640 + 200 + width;
            inverted &= now[at] == (clean[at] ^ 15);
        }
        if (!inverted) break;
        width++;
    }
    return width;
}

// A bar grows in steps of 8 pixels: of an entry of 30,000 bytes, 999 bytes fill
// nothing and 1,000 the first step; the entry's bytes fill it to exactly 240 pixels,
// and the overall bar follows the configured total.
TEST_F(ExtractionDisplay, BarsGrowInEightPixelSteps) {
    unpacked_size = 60000;
    start_entry("README.TXT", 30000);
    std::vector<uint8_t> clean_entry = rows(ENTRY_BAR_Y, 16);
    std::vector<uint8_t> clean_total = rows(TOTAL_BAR_Y, 16);
    struct Step { int32_t bytes; int entry_px; int total_px; };
    const Step steps[] = {{999, 0, 0}, {1, 8, 0}, {1999, 16, 8}, {13001, 128, 64},
                          {14000, 240, 120}};
    for (const Step& s : steps) {
        show_extraction_progress(s.bytes);
        EXPECT_EQ(filled_width(clean_entry, ENTRY_BAR_Y), s.entry_px) << s.bytes;
        EXPECT_EQ(filled_width(clean_total, TOTAL_BAR_Y), s.total_px) << s.bytes;
    }
    // A new entry clears its bar; the overall bar stays.
    start_entry("NEXT.TXT", 100);
    EXPECT_EQ(filled_width(clean_total, TOTAL_BAR_Y), 120);
    std::vector<uint8_t> clean_next = rows(ENTRY_BAR_Y, 16);
    show_extraction_progress(50);
    EXPECT_EQ(filled_width(clean_next, ENTRY_BAR_Y), 120);
}

// More bytes than announced, or bytes from an entry of size 0, fill a bar to its end
// and never past it.
TEST_F(ExtractionDisplay, BarsNeverPassTheirEnd) {
    unpacked_size = 100;
    start_entry("A", 0);
    std::vector<uint8_t> clean_entry = rows(ENTRY_BAR_Y, 16);
    std::vector<uint8_t> clean_total = rows(TOTAL_BAR_Y, 16);
    show_extraction_progress(5000);
    EXPECT_EQ(filled_width(clean_entry, ENTRY_BAR_Y), 240);
    // The overall bar may already be partly filled; it now ends at x 439.
    std::vector<int> total_changed = changed_columns(clean_total, rows(TOTAL_BAR_Y, 16));
    ASSERT_FALSE(total_changed.empty());
    EXPECT_EQ(total_changed.back(), 439);
    for (int x : changed_columns(clean_entry, rows(ENTRY_BAR_Y, 16))) EXPECT_LT(x, 440);
}

// The name is centred on the entry bar at 8 pixels per byte (a Big5 character counts
// as its two bytes); one of more than 80 bytes starts at x = 0 and stays on its row.
TEST_F(ExtractionDisplay, NameIsCentredOnTheEntryBar) {
    struct Case { std::string name; int first, last; };
    const Case cases[] = {
        {"README.TXT", 280, 359},                          // 10 bytes from x 280
        {"DIR\\SUB\\NAME", 272, 367},                      // 12 bytes from x 272
        {"\xA4\xA4\xA4\xE5.TXT", 288, 351},                // 中文.TXT, 8 bytes
        {std::string(100, 'W'), 0, 639},
    };
    for (const Case& c : cases) {
        start_entry("", 10);  // clears the bar
        std::vector<uint8_t> clear = rows(ENTRY_BAR_Y - 8, 40);
        start_entry(c.name.c_str(), 10);
        std::vector<int> columns = changed_columns(clear, rows(ENTRY_BAR_Y - 8, 40));
        ASSERT_FALSE(columns.empty()) << c.name;
        EXPECT_GE(columns.front(), c.first) << c.name;
        EXPECT_LE(columns.front(), c.first + 7) << c.name;
        EXPECT_LE(columns.back(), c.last) << c.name;
        EXPECT_GE(columns.back(), c.last - 7) << c.name;
    }
    // Nothing of the long name ran into the rows below the entry bar.
    start_entry("", 10);
    std::vector<uint8_t> below = rows(ENTRY_BAR_Y + 16, 24);
    start_entry(std::string(300, 'W').c_str(), 10);
    EXPECT_EQ(rows(ENTRY_BAR_Y + 16, 24), below);
}

// A screenshot of one entry halfway: the filled half of the entry bar is shown
// inverted, the name readable across it.
TEST_F(ExtractionDisplay, ScreenshotOfAnEntryInProgress) {
    unpacked_size = 1000;
    start_entry("HALF.BIN", 1000);
    std::vector<uint8_t> clean = rows(ENTRY_BAR_Y, 16);
    show_extraction_progress(500);
    std::string shot = make_temp_dir("progress_shot") + "/entry.png";
    ASSERT_EQ(host_write_screenshot(shot.c_str()), 0);
    Image image;
    ASSERT_TRUE(load_png(shot, &image));
    for (int row = ENTRY_BAR_Y; row < ENTRY_BAR_Y + 16; row++)
        for (int x = 196; x < 444; x++) {
            uint8_t rgb[3];
            host_pixel_rgb(x, row, rgb);
            const uint8_t* p = image.pixel(x, row);
            ASSERT_TRUE(p[0] == rgb[0] && p[1] == rgb[1] && p[2] == rgb[2]) << x << "," << row;
            uint8_t index = host_pixel_index(x, row);
            uint8_t was = clean[size_t(row - ENTRY_BAR_Y) * 640 + x];
            EXPECT_EQ(index, (x >= 200 && x < 320) ? (was ^ 15) : was) << x << "," << row;
        }
    // The name's pixels (drawn in colour 15) show inverted inside the filled half.
    std::vector<uint8_t> now = rows(ENTRY_BAR_Y, 16);
    int name_pixels_inverted = 0;
    for (int x = 288; x < 320; x++)
        for (int row = 0; row < 16; row++)
            name_pixels_inverted += now[size_t(row) * 640 + x] == 0 && clean[size_t(row) * 640 + x] == 15;
    EXPECT_GT(name_pixels_inverted, 0);
}

std::string install_folder(const std::string& tag, const std::string& archive) {
    std::string dir = make_temp_dir(tag);
    write_file(dir + "/IN.ARJ", archive);
    host_map_drive('C', dir.c_str());
    host_set_current_drive('C');
    return dir;
}

// Each method-4 entry ends with a pause of 9 ticks, even an empty one; other methods
// do not pause.
TEST_F(ExtractionDisplay, Method4EntriesPauseNineTicks) {
    Entry empty4 = stored("E4.BIN", "");
    empty4.method = 4;
    Entry empty1 = empty4;
    empty1.method = 1;
    empty1.name = "E1.BIN";
    struct Case { std::vector<Entry> entries; uint32_t least, most; };
    const Case cases[] = {{{empty4, empty4}, 18, 20}, {{empty1}, 0, 1}};
    for (const Case& c : cases) {
        install_folder("pause", archive_of(c.entries));
        uint16_t handle = dos_open_file("C:IN.ARJ");
        ASSERT_NE(handle, 0);
        uint32_t before = bios_tick_count();
        EXPECT_EQ(extract_archive(handle, extraction_display), 0);
        uint32_t ticks = bios_tick_count() - before;
        EXPECT_GE(ticks, c.least);
        EXPECT_LE(ticks, c.most);
        dos_close_file(handle);
    }
}

// The extraction in the child of a death test ends with failure for the reason given:
// exit code 42.
[[noreturn]] void exit_failed_for(const char* reason) {
    uint16_t handle = dos_open_file("C:IN.ARJ");
    bool failed = extract_archive(handle, extraction_display) == 1 && decoder.extract_failure &&
                  std::strcmp(decoder.extract_failure, reason) == 0;
    std::_Exit(failed ? 42 : 1);
}

// A disk that cannot take an entry's bytes ends the extraction with failure, and the
// unfinished file is removed.
TEST_F(ExtractionDisplay, FullDiskEndsWithFailure) {
    std::string data(20000, 'd');
    std::string dir = install_folder("full_disk", archive_of({stored("BIG.BIN", data)}));
    EXPECT_EXIT(
        {
            host_set_drive_capacity('C', 10000);
            exit_failed_for("write failed");
        },
        ::testing::ExitedWithCode(42), "");
    EXPECT_FALSE(file_exists(dir + "/BIG.BIN"));
}

// Without memory for the 64 KB buffer or the 32 KB window the extraction ends with
// failure.

TEST_F(ExtractionDisplay, NoMemoryEndsWithFailure) {
    Entry packed = stored("P.BIN", "");
    packed.method = 1;
    install_folder("no_memory", archive_of({packed}));
    EXPECT_EXIT(
        {
            host_set_memory_budget(0);
            exit_failed_for("out of memory");
        },
        ::testing::ExitedWithCode(42), "");
}

// Abort at a disk error while an entry is written: the installer's end removes the
// unfinished file with temp.arj's clean-up.
std::string abort_folder;
[[noreturn]] void check_abort_removes_entry(int code) {
    bool gone = !file_exists(abort_folder + "/BIG.BIN");
    std::_Exit(code == 1 && gone && file_exists(abort_folder + "/IN.ARJ") ? 42 : 1);
}

TEST_F(ExtractionDisplay, AbortAtADiskErrorRemovesTheUnfinishedEntry) {
    abort_folder = install_folder("abort_entry", archive_of({stored("BIG.BIN", std::string(20000, 'd'))}));
    EXPECT_EXIT(
        {
            host_set_exit_hook(check_abort_removes_entry);
            dos_set_critical_error_handler(critical_error_prompt);
            host_inject_fault('C', HOST_OP_WRITE, 1, 10);
            host_queue_key(0x1E61);  // a: abort
            host_queue_key(0x1C0D);  // Enter at the failure text
            uint16_t handle = dos_open_file("C:IN.ARJ");
            extract_archive(handle, extraction_display);
            std::_Exit(50);
        },
        ::testing::ExitedWithCode(42), "");
}

}  // namespace
