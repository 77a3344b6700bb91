// set_palette ranges and levels, and fade_palette: the levels of each step, the
// pauses of 2 ticks between steps and none after the last.
#include "screen/palette.h"
#include "input/keyboard.h"
#include "adapter_probe.h"
#include "palette_probe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Levels = std::array<uint8_t, 48>;

Levels all(uint8_t level) {
    Levels l;
    l.fill(level);
    return l;
}

class Palette : public ::testing::Test {
protected:
    void SetUp() override {
        start_graphics_mode();
        set_fade_pause(wait_fade_step);   // as the driver hands it down
        host_set_time_running(0);
        host_set_ticks(5000);
    }
};

TEST_F(Palette, RangeWritesOnlyItsEntriesFromTheirOwnBytes) {
    PaletteRGB black = make_palette([](int) { return 0; });
    set_palette(0, 16, &black);
    PaletteRGB palette = make_palette([](int i) { return i; });
    set_palette(4, 2, &palette);
    Levels expected = all(0);
    for (int i = 12; i < 18; ++i) expected[i] = uint8_t(i);
    EXPECT_EQ(dac_levels(), expected);
}

// A level above 63 is shown at full strength rather than wrapping to a dark one.
TEST_F(Palette, LevelsAbove63AreShownAs63) {
    PaletteRGB palette = make_palette([](int i) { return i % 3 == 0 ? 64 : i % 3 == 1 ? 255 : 63; });
    set_palette(0, 16, &palette);
    EXPECT_EQ(dac_levels(), all(63));
}

// Runs a fade on its own thread with the clock frozen and records the DAC after each
// step and the ticks the clock had to be moved on before the next step came.
struct ObservedFade {
    std::vector<Levels> steps;
    std::vector<int> ticks_before_step;   // for every step after the first
    bool finished = false;
};

ObservedFade observe_fade(const PaletteRGB* from, const PaletteRGB* to, uint8_t steps) {
    ObservedFade seen;
    std::atomic<bool> done{false};
    set_dac_entry(15, {33, 33, 33});   // no step of these fades writes 33, so the first one shows
    uint8_t last_blue = dac_entry(15)[2];
    size_t expected_steps = steps ? steps : 1;
    std::thread fade([&] {
        fade_palette(from, to, steps);
        done = true;
    });
    auto deadline = [] { return std::chrono::steady_clock::now() + std::chrono::seconds(10); };
    int ticks = 0;
    auto until = deadline();
    while (std::chrono::steady_clock::now() < until) {
        // Entry 15's blue level is the last byte a step writes.
        uint8_t blue = dac_entry(15)[2];
        if (blue != last_blue) {
            last_blue = blue;
            seen.steps.push_back(dac_levels());
            if (seen.steps.size() > 1) seen.ticks_before_step.push_back(ticks);
            ticks = 0;
            until = deadline();
            if (seen.steps.size() == expected_steps) break;
            continue;
        }
        if (done) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (seen.steps.empty()) continue;
        host_advance_ticks(1);
        ++ticks;
    }
    // The last step must end the fade without the clock moving on.
    auto end = deadline();
    while (!done && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    seen.finished = done;
    if (!done) host_set_time_running(1);   // let a stuck fade finish so the thread ends
    fade.join();
    return seen;
}

// Level sequences of a fade in 10 steps, worked out by hand.
const uint8_t brightening[10] = {6, 12, 18, 25, 31, 37, 44, 50, 56, 63};
const uint8_t darkening[10] = {57, 51, 45, 38, 32, 26, 19, 13, 7, 0};

TEST_F(Palette, FadeInAndOutPassTheTruncatedLevelsWithPausesBetweenSteps) {
    PaletteRGB white = make_palette([](int) { return 63; });
    PaletteRGB mixed = make_palette([](int i) { return i % 2 ? 63 : 0; });
    PaletteRGB mixed_inverse = make_palette([](int i) { return i % 2 ? 0 : 63; });
    const struct {
        const char* name;
        const PaletteRGB* from;
        const PaletteRGB* to;
    } fades[] = {
        {"from no palette to white", nullptr, &white},
        {"from white to no palette", &white, nullptr},
        {"both directions in one fade", &mixed, &mixed_inverse},
    };
    for (const auto& f : fades) {
        ObservedFade seen = observe_fade(f.from, f.to, 10);
        ASSERT_TRUE(seen.finished) << f.name;
        ASSERT_EQ(seen.steps.size(), 10u) << f.name;
        for (int k = 0; k < 10; ++k) {
            for (int i = 0; i < 48; ++i) {
                bool rising = f.from ? f.from->level[i] == 0 : true;
                EXPECT_EQ(seen.steps[k][i], rising ? brightening[k] : darkening[k])
                    << f.name << " step " << k + 1 << " level " << i;
            }
        }
        ASSERT_EQ(seen.ticks_before_step.size(), 9u);
        for (int t : seen.ticks_before_step) EXPECT_GE(t, 2) << f.name;
    }
}

// One step (and 0, brought up to 1) writes the end palette at once: with the clock
// frozen, any pause would never end.
TEST_F(Palette, SingleStepFadeWritesTheEndWithoutPause) {
    PaletteRGB end = make_palette([](int i) { return (i * 7) % 64; });
    Levels expected;
    for (int i = 0; i < 48; ++i) expected[i] = end.level[i];
    for (uint8_t steps : {1, 0}) {
        ObservedFade seen = observe_fade(nullptr, &end, steps);
        EXPECT_TRUE(seen.finished) << int(steps);
        EXPECT_EQ(dac_levels(), expected) << int(steps);
        EXPECT_EQ(bios_tick_count(), 5000u);
    }
}

// Step counts above 127 are held at 127: the fade still ends on the end palette.
TEST_F(Palette, LongFadeEndsOnTheEndPalette) {
    PaletteRGB end = make_palette([](int i) { return 63 - i; });
    host_set_time_running(1);
    fade_palette(nullptr, &end, 200);
    Levels expected;
    for (int i = 0; i < 48; ++i) expected[i] = end.level[i];
    EXPECT_EQ(dac_levels(), expected);
}

}  // namespace
