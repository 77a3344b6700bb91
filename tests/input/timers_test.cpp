// The tick timers on a frozen virtual clock: deadlines, the day wrap and re-arming.
#include "input/keyboard.h"
#include "platform/dos/bios.h"
#include "platform/dos/machine_control.h"

#include <gtest/gtest.h>

namespace {

class Timers : public ::testing::Test {
protected:
    void SetUp() override {
        host_start_headless();
        host_set_time_running(0);
    }
    // Arms `slot` at `armed_at` and reads it at each of `counts`.
    static std::vector<uint16_t> readings(uint16_t slot, uint32_t armed_at, uint16_t ticks,
                                          std::initializer_list<uint32_t> counts) {
        host_set_ticks(armed_at);
        set_timer(slot, ticks);
        std::vector<uint16_t> out;
        for (uint32_t c : counts) {
            host_set_ticks(c);
            out.push_back(timer_expired(slot));
        }
        return out;
    }
};

TEST_F(Timers, DeadlineWithinTheDay) {
    EXPECT_EQ(readings(TIMER_MESSAGE, 1000, 160, {1000, 1100, 1160, 1161, 5000}),
              (std::vector<uint16_t>{0, 0, 0, 1, 1}));
}

TEST_F(Timers, ZeroTicksRunsOutAtTheNextTick) {
    EXPECT_EQ(readings(TIMER_BLINK, 777, 0, {777, 778}), (std::vector<uint16_t>{0, 1}));
}

// A deadline past midnight is stored reduced by a day (1,572,950 + 160 gives 70); it must
// neither read as passed before midnight nor wait into the next day.
TEST_F(Timers, DeadlinePastMidnight) {
    EXPECT_EQ(readings(TIMER_MESSAGE, 1572950, 160, {1572950, 1573039, 0, 69, 70, 71, 500}),
              (std::vector<uint16_t>{0, 0, 0, 0, 0, 1, 1}));
}

// A deadline on the day's last tick, or a timer first tested after midnight, still runs
// out within its ticks rather than on the next day.
TEST_F(Timers, DeadlineJustBeforeMidnight) {
    EXPECT_EQ(readings(TIMER_WAIT, 1573030, 9, {1573038, 1573039, 0, 1}),
              (std::vector<uint16_t>{0, 0, 1, 1}));
    EXPECT_EQ(readings(TIMER_WAIT, 1572000, 100, {1572100, 5}), (std::vector<uint16_t>{0, 1}));
}

TEST_F(Timers, NeverArmedSlotReadsExpiredOnceTheCountIsAboveZero) {
    host_set_ticks(1);
    EXPECT_EQ(timer_expired(200), 1);
}

TEST_F(Timers, RearmingReplacesTheDeadlineAndLeavesOtherSlots) {
    host_set_ticks(100);
    set_timer(TIMER_BLINK, 9);
    set_timer(TIMER_MESSAGE, 9);
    host_set_ticks(105);
    set_timer(TIMER_BLINK, 50);  // the old deadline 109 is forgotten
    host_set_ticks(110);
    EXPECT_EQ(timer_expired(TIMER_BLINK), 0);
    EXPECT_EQ(timer_expired(TIMER_MESSAGE), 1);
    host_set_ticks(156);
    EXPECT_EQ(timer_expired(TIMER_BLINK), 1);
}

TEST_F(Timers, WaitTicksReturnsOnceItsTicksHavePassed) {
    host_set_ticks(2000);
    host_set_time_running(1);
    EXPECT_EQ(wait_ticks(9), 1);
    EXPECT_GE(bios_tick_count(), 2010u);
}

}  // namespace
