// The machine without a window, in-process: scripted key delivery, shots at the moment
// of the read, waits, the end when the script is used up, virtual time with its day
// wrap, the console read and the bell.
#include "platform/dos/bios.h"
#include "platform/dos/dos.h"
#include "platform/host/virtual_time.h"
#include "platform/host/headless.h"
#include "platform/dos/machine_control.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ProgramEnded {
    int code;
};

void throw_on_exit(int code) { throw ProgramEnded{code}; }

class Headless : public ::testing::Test {
protected:
    void SetUp() override {
        host_start_headless();
        host_set_exit_hook(throw_on_exit);
    }
    void TearDown() override { host_set_exit_hook(nullptr); }

    void run_script(const std::string& text, const std::string& shot_dir = ".") {
        std::vector<ScriptItem> items;
        std::string error;
        ASSERT_EQ(parse_key_script(text, &items, &error), 0) << error;
        headless_begin(items, shot_dir);
    }

    // What a program's poll loop sees: polls until a key waits, then reads it.
    uint16_t poll_for_key(int max_polls = 100000) {
        for (int i = 0; i < max_polls; ++i)
            if (bios_key_waiting()) return bios_read_key();
        return 0;
    }

    // The exit status a call ends the program with, or -1 when it returned.
    template <typename F> int end_status(F call) {
        try {
            call();
        } catch (const ProgramEnded& end) {
            return end.code;
        }
        return -1;
    }
};

TEST_F(Headless, KeysAreDeliveredOneAtATimeWhenTheProgramReads) {
    run_script("F1 a Enter");
    EXPECT_EQ(headless_items_left(), 3u);
    ASSERT_TRUE(bios_key_waiting());
    // Asking again does not bring the next key while one waits.
    ASSERT_TRUE(bios_key_waiting());
    EXPECT_EQ(headless_items_left(), 2u);
    EXPECT_EQ(bios_read_key(), 0x3B00);
    EXPECT_EQ(bios_read_key(), 0x1E61);  // a blocking read takes the next key at once
    EXPECT_EQ(poll_for_key(), 0x1C0D);
    EXPECT_EQ(headless_items_left(), 0u);
}

TEST_F(Headless, KeysQueuedByTheHostComeBeforeTheScript) {
    run_script("b");
    host_queue_key(0x1E61);
    EXPECT_EQ(poll_for_key(), 0x1E61);
    EXPECT_EQ(poll_for_key(), 0x3062);
}

TEST_F(Headless, AWaitLetsItsTicksPassBeforeTheNextToken) {
    run_script("wait=7 a");
    uint64_t start = virtual_ticks_passed();
    while (!bios_key_waiting()) ASSERT_LT(virtual_ticks_passed() - start, 100u);
    EXPECT_EQ(virtual_ticks_passed() - start, 7u);
    EXPECT_EQ(bios_read_key(), 0x1E61);

    // A program blocked on the keyboard lets the whole wait pass at once.
    run_script("wait=500 b");
    start = virtual_ticks_passed();
    uint32_t count = bios_tick_count();
    EXPECT_EQ(bios_read_key(), 0x3062);
    EXPECT_EQ(virtual_ticks_passed() - start, 500u);
    EXPECT_EQ(bios_tick_count(), count + 500);
}

TEST_F(Headless, ShotsAreTakenAtTheReadBeforeTheKeyAfterThem) {
    std::string dir = make_temp_dir("front-shots");
    bios_set_video_mode(0x12);
    run_script("shot=before a shot=after b", dir);
    // Pixel (0, 0) is colour 0 for the first shot and colour 15 for the second.
    ASSERT_TRUE(bios_key_waiting());
    EXPECT_TRUE(file_exists(dir + "/before.png"));
    EXPECT_FALSE(file_exists(dir + "/after.png"));
    for (int plane = 0; plane < 4; ++plane) host_set_plane_byte(plane, 0, 0x80);
    EXPECT_EQ(bios_read_key(), 0x1E61);
    EXPECT_FALSE(file_exists(dir + "/after.png"));  // not before the program reads again
    EXPECT_EQ(poll_for_key(), 0x3062);

    Image before, after;
    ASSERT_TRUE(load_png(dir + "/before.png", &before));
    ASSERT_TRUE(load_png(dir + "/after.png", &after));
    uint8_t white[3];
    host_pixel_rgb(0, 0, white);
    EXPECT_EQ(std::vector<uint8_t>(before.pixel(0, 0), before.pixel(0, 0) + 3), std::vector<uint8_t>(3, 0));
    EXPECT_EQ(std::vector<uint8_t>(after.pixel(0, 0), after.pixel(0, 0) + 3), std::vector<uint8_t>(white, white + 3));
    EXPECT_EQ(std::vector<uint8_t>(after.pixel(1, 0), after.pixel(1, 0) + 3), std::vector<uint8_t>(3, 0));
}

TEST_F(Headless, AUsedUpScriptEndsTheRunWithStatus3) {
    // A blocking read with nothing left ends at once.
    run_script("a");
    EXPECT_EQ(bios_read_key(), 0x1E61);
    testing::internal::CaptureStderr();
    EXPECT_EQ(end_status([] { bios_read_key(); }), 3);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("key script is used up"), std::string::npos);

    // A poll loop that goes on finding nothing ends too, after a while of virtual time;
    // a wait at the end of the script is still served first.
    run_script("a wait=400");
    EXPECT_EQ(poll_for_key(), 0x1E61);
    uint64_t start = virtual_ticks_passed();
    testing::internal::CaptureStderr();
    EXPECT_EQ(end_status([this] { poll_for_key(1000000); }), 3);
    testing::internal::GetCapturedStderr();
    EXPECT_GT(virtual_ticks_passed() - start, 400u);
}

TEST_F(Headless, FrozenTimeStandsStillWhileTheProgramPolls) {
    host_set_time_running(0);
    host_set_ticks(1000);
    for (int i = 0; i < 1000; ++i) {
        bios_key_waiting();
        ASSERT_EQ(bios_tick_count(), 1000u);
    }
    host_advance_ticks(160);
    EXPECT_EQ(bios_tick_count(), 1160u);
}

TEST_F(Headless, TheTickCountWrapsAtTheEndOfTheDay) {
    host_set_time_running(0);
    const struct { uint32_t set; uint32_t advance; uint32_t expected; } cases[] = {
        {1573039, 0, 1573039}, {1573039, 1, 0}, {1572950, 160, 70}, {1000, 1573040, 1000},
        {0, 3 * 1573040 + 5, 5}, {1573040, 0, 0},
    };
    for (const auto& c : cases) {
        host_set_ticks(c.set);
        host_advance_ticks(c.advance);
        EXPECT_EQ(bios_tick_count(), c.expected) << c.set << " + " << c.advance;
    }
}

TEST_F(Headless, RunningVirtualTimeStepsOneTickAtATimeAcrossMidnight) {
    host_set_ticks(1573030);
    uint32_t last = bios_tick_count();
    int steps = 0;
    for (int reads = 0; reads < 100000 && steps < 20; ++reads) {
        uint32_t now = bios_tick_count();
        if (now == last) continue;
        ASSERT_EQ(now, (last + 1) % 1573040);
        last = now;
        ++steps;
    }
    EXPECT_EQ(steps, 20);
    EXPECT_EQ(last, 10u);
}

TEST(TickRate, HostTimeSinceMidnightBecomesTicks) {
    // 1,193,182 / 65,536 ticks a second; a day holds 1,573,040 of them and about 0.1 s more.
    const struct { uint64_t microseconds; uint32_t ticks; } cases[] = {
        {0, 0}, {54924, 0}, {54926, 1}, {1000000, 18}, {3600000000ull, 65543},
        {43200000000ull, 786521}, {86399850000ull, 1573039}, {86399890000ull, 0},
        {86401000000ull, 20},
    };
    for (const auto& c : cases) EXPECT_EQ(ticks_at_time(c.microseconds), c.ticks) << c.microseconds;
}

TEST(TickRate, TheWindowSleepsToTheFirstMicrosecondOfTheNextTick) {
    // Tick 1 begins at 54,925.5 us: the first whole microsecond in it is 54,926.
    const struct { uint64_t microseconds; uint64_t wait; } cases[] = {
        {0, 54926}, {54925, 1}, {54926, 54925}, {1000000, 43583}, {86399850000ull, 3032},
    };
    for (const auto& c : cases) {
        uint64_t wait = microseconds_to_next_tick(c.microseconds);
        EXPECT_EQ(wait, c.wait) << c.microseconds;
        EXPECT_EQ(ticks_at_time(c.microseconds + wait), (ticks_at_time(c.microseconds) + 1) % 1573040)
            << c.microseconds;
        EXPECT_EQ(ticks_at_time(c.microseconds + wait - 1), ticks_at_time(c.microseconds)) << c.microseconds;
    }
}

TEST_F(Headless, ConsoleReadGivesZeroThenTheScanCode) {
    host_queue_key(0x3B00);  // F1
    host_queue_key(0x0000);  // Ctrl+Break: no character at all
    host_queue_key(0x1E61);  // a
    host_queue_key(0x4800);  // Up
    EXPECT_EQ(dos_read_char(), 0);
    EXPECT_EQ(dos_read_char(), 0x3B);
    EXPECT_EQ(dos_read_char(), 'a');
    EXPECT_EQ(dos_read_char(), 0);
    EXPECT_EQ(dos_read_char(), 0x48);
    // The console and the BIOS read one queue.
    run_script("r");
    EXPECT_EQ(dos_read_char(), 'r');
}

TEST_F(Headless, TheBellIsCountedAndOtherCharactersGoToStandardOutput) {
    uint32_t bells = host_bell_count();
    testing::internal::CaptureStdout();
    dos_write_char('o');
    dos_write_char(7);
    dos_write_char('k');
    dos_write_char(7);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ok");
    EXPECT_EQ(host_bell_count(), bells + 2);
}

TEST_F(Headless, ExitReportsTheCodeAndTheVideoMode) {
    bios_set_video_mode(0x03);
    testing::internal::CaptureStderr();
    EXPECT_EQ(end_status([] { dos_exit(0); }), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("headless: exit code 0, video mode 0x03\n"),
              std::string::npos);
}

}  // namespace
