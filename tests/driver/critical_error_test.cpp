// The critical-error prompt with faults injected into a real drive operation.
#include "driver/installer.h"
#include "driver/shared/driver_texts.h"
#include "driver/screen_capture.h"
#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"
#include "screen/display.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const uint16_t KEY_a = 0x1E61, KEY_A = 0x1E41, KEY_r = 0x1372, KEY_R = 0x1352, KEY_ESC = 0x011B,
               KEY_ENTER = 0x1C0D, KEY_x = 0x2D78, KEY_SPACE = 0x3920;

// "a)放棄 r)重試"
const char choice[] = "\x61\x29\xA9\xF1\xB1\xF3\x20\x72\x29\xAD\xAB\xB8\xD5";
// "磁碟未備妥。"
const char not_ready[] = "\xBA\xCF\xBA\xD0\xA5\xBC\xB3\xC6\xA7\xB4\xA1\x43";

class CriticalError : public ::testing::Test {
protected:
    void SetUp() override {
        host_start_headless();
        host_clear_faults();
        set_display_mode();
        paint_pattern(200, 580, 240, 200, 5);
        clean = reference_panel({});
        floppy = make_temp_dir("critical_floppy");
        ASSERT_TRUE(write_file(floppy + "/SOURCE.001", "data"));
        ASSERT_EQ(host_map_drive('A', floppy.c_str()), 0);
        dos_set_critical_error_handler(critical_error_prompt);
    }
    std::vector<uint8_t> clean;
    std::string floppy;
};

// Drive not ready: one bell, then retry clears the panel and the open goes through.
TEST_F(CriticalError, RetryClearsThePanelAndTheOperationSucceeds) {
    uint32_t bells = host_bell_count();
    host_inject_fault('A', HOST_OP_OPEN, 1, 2);
    host_queue_key(KEY_ESC);    // neither abort nor retry: passed over
    host_queue_key(KEY_ENTER);
    host_queue_key(KEY_r);
    uint16_t handle = dos_open_file("A:SOURCE.001");
    EXPECT_NE(handle, 0);
    EXPECT_EQ(host_bell_count(), bells + 1);
    EXPECT_EQ(panel_now(), clean);
    char buf[8] = {};
    EXPECT_EQ(dos_read_file(handle, buf, 8), 4);
    EXPECT_STREQ(buf, "data");
    dos_close_file(handle);
}

// Keys without a character come as 0 and their scan code; F7's (0x41, "A") and
// Insert's (0x52, "R") must not answer the prompt.
TEST_F(CriticalError, KeysWithoutACharacterDoNotAnswer) {
    const uint16_t KEY_F7 = 0x4100, KEY_INS = 0x5200, KEY_F4 = 0x3E00;
    host_queue_key(KEY_F7);
    host_queue_key(KEY_INS);
    host_queue_key(KEY_F4);
    host_queue_key(KEY_x);
    host_queue_key(KEY_r);
    EXPECT_EQ(ask_abort_retry(critical_error_texts[2].big5, ""), 1);
    host_queue_key(KEY_INS);
    host_queue_key(KEY_a);
    EXPECT_EQ(ask_abort_retry(critical_error_texts[2].big5, ""), 2);
}

// Each failed attempt asks again.
TEST_F(CriticalError, EveryFailedAttemptRingsAndAsksAgain) {
    uint32_t bells = host_bell_count();
    host_inject_fault('A', HOST_OP_OPEN, 2, 2);
    host_queue_key(KEY_R);
    host_queue_key(KEY_r);
    EXPECT_NE(dos_open_file("A:SOURCE.001"), 0);
    EXPECT_EQ(host_bell_count(), bells + 2);
}

TEST_F(CriticalError, ErrorsNotConcerningADiskAreIgnoredSilently) {
    uint32_t bells = host_bell_count();
    paint_pattern(200, 180, 208, 80, 9);
    std::vector<uint8_t> before = panel_now();
    EXPECT_EQ(critical_error_prompt(1, 2), 0);
    EXPECT_EQ(host_bell_count(), bells);
    EXPECT_EQ(panel_now(), before);
}

// The prompt's text: the description on the first line, the choice on the second.
TEST_F(CriticalError, PanelShowsTheDescriptionAndTheChoice) {
    struct Case { int index; std::vector<const char*> lines; };
    const std::string padded = std::string(not_ready) + std::string(14, ' ');
    const std::string choice_tab = std::string(choice) + "\t";
    const std::string unknown_unit = "unknown unit" + std::string(14, ' ');
    const Case cases[] = {
        {2, {padded.c_str(), choice}},
        {1, {unknown_unit.c_str(), choice_tab.c_str()}},
        {13, {"reserved"}},
        {14, {"reserved"}},
    };
    for (const Case& c : cases) {
        paint_pattern(200, 180, 208, 80, 11);
        host_queue_key(KEY_x);
        host_queue_key(KEY_A);
        EXPECT_EQ(ask_abort_retry(critical_error_texts[c.index].big5, ""), 2) << c.index;
        std::vector<uint8_t> shown = panel_now();
        EXPECT_EQ(shown, reference_panel(c.lines)) << c.index;
    }
}

// What failed, in English: the drive, or for a read error on the source drive while a
// disk's data is copied, that disk.
TEST(CriticalErrorCause, NamesTheDriveOrTheDiskBeingCopied) {
    struct Case { uint8_t code; int drive; uint16_t copying; const char* source; const char* cause; };
    const Case cases[] = {
        {0, 2, 0, "A:", "Drive C: is write-protected"},
        {2, 0, 2, "A:", "Drive A: is not ready"},  // not a read error: the drive
        {8, 0, 2, "a:", "Disk 2 cannot be read: sector not found"},
        {8, 2, 2, "A:", "Drive C: cannot be read: sector not found"},  // not the source drive
        {24, 1, 3, "B:", "Disk 3 cannot be read: sector not found"},   // 24 folds onto 8
        {11, 0, 0, "A:", "Drive A: cannot be read: read fault"},       // no disk accepted yet
        {4, -1, 0, "A:", "The disk cannot be read: data error (CRC)"},
    };
    for (const Case& c : cases) {
        copying_disk = c.copying;
        std::snprintf(source_drive, sizeof source_drive, "%s", c.source);
        char cause[CRITICAL_CAUSE_BYTES];
        critical_error_cause(c.code, c.drive, cause, sizeof cause);
        EXPECT_STREQ(cause, c.cause) << int(c.code);
    }
    copying_disk = 0;
}

// While the prompt waits, the panel shows the text of the failing operation's code: a run
// with no key to give ends there, and the exit hook looks at the panel at that moment.
std::vector<uint8_t> expected_panel;
[[noreturn]] void check_panel_while_waiting(int code) {
    std::_Exit(code == 3 && panel_now() == expected_panel ? 42 : 100 + code);
}

TEST_F(CriticalError, InjectedFaultShowsItsTextWhileWaiting) {
    const std::string padded = std::string(not_ready) + std::string(14, ' ');
    const struct { uint8_t code; std::vector<const char*> lines; } cases[] = {
        {2, {padded.c_str(), choice}},
        {18, {padded.c_str(), choice}},  // codes above 15 fold onto the table
        {13, {"reserved"}},
    };
    for (const auto& c : cases) {
        expected_panel = reference_panel(c.lines);
        paint_pattern(200, 180, 208, 80, 13);
        EXPECT_EXIT(
            {
                host_set_exit_hook(check_panel_while_waiting);
                host_inject_fault('A', HOST_OP_READ, 1, c.code);
                uint16_t handle = dos_open_file("A:SOURCE.001");
                char buf[4];
                dos_read_file(handle, buf, 4);
                std::_Exit(50);
            },
            ::testing::ExitedWithCode(42), "")
            << int(c.code);
    }
}

// The tab byte that ends entry 1 shows the font's glyph for 0x09 in the last cell.
TEST_F(CriticalError, TabByteDrawsItsGlyph) {
    host_queue_key(KEY_r);
    ask_abort_retry(critical_error_texts[1].big5, "");
    int cell_x = 200 + 8 * 13;
    bool any = false;
    for (int row = 0; row < 15; ++row) {
        uint8_t bits = ascii_font[9 * 16 + row];
        for (int col = 0; col < 8; ++col) {
            bool set = bits & (0x80 >> col);
            any |= set;
            if (set) {
                EXPECT_EQ(host_pixel_index(cell_x + col, 200 + row), 15) << row << "," << col;
            }
        }
    }
    EXPECT_TRUE(any);
}

// Abort: the failure text waits for a key (the run ends here when none comes).
[[noreturn]] void check_failure_text_waits(int code) {
    // "crc 錯誤! 安裝程式結束 !"
    const char failure_text[] =
        "\x63\x72\x63\x20\xBF\xF9\xBB\x7E\x21\x20\xA6\x77\xB8\xCB\xB5\x7B\xA6\xA1\xB5\xB2\xA7\xF4\x20\x21";
    std::vector<uint8_t> shown = panel_now();
    bool ok = code == 3 && host_video_mode() != 3 && shown == reference_panel({failure_text});
    std::_Exit(ok ? 42 : 100 + code);
}

TEST_F(CriticalError, AbortShowsTheFailureTextAndWaitsForAKey) {
    EXPECT_EXIT(
        {
            host_set_exit_hook(check_failure_text_waits);
            host_inject_fault('A', HOST_OP_OPEN, 1, 12);
            host_queue_key(KEY_a);
            dos_open_file("A:SOURCE.001");
            std::_Exit(50);
        },
        ::testing::ExitedWithCode(42), "");
}

// Abort, then a key: text mode, exit code 1. This run made no temp.arj, so the one in
// the current folder is the user's own and stays.
[[noreturn]] void check_abort_end(int code) {
    bool ok = code == 1 && host_video_mode() == 3 &&
              read_file(std::string(host_path_of("C:\\")) + "/temp.arj") == "the user's";
    std::_Exit(ok ? 0 : 100 + code);
}

TEST_F(CriticalError, AbortEndsThroughTheFailureExit) {
    std::string target = make_temp_dir("critical_target");
    ASSERT_TRUE(write_file(target + "/temp.arj", "the user's"));
    EXPECT_EXIT(
        {
            host_map_drive('C', target.c_str());
            host_set_current_drive('C');
            host_set_exit_hook(check_abort_end);
            host_inject_fault('A', HOST_OP_OPEN, 1, 2);
            host_queue_key(KEY_a);
            host_queue_key(KEY_SPACE);
            dos_open_file("A:SOURCE.001");
            std::_Exit(50);  // never reached: abort does not come back
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
