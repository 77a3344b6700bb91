// poll_key over the BIOS keyboard queue.
#include "input/keyboard.h"
#include "platform/dos/machine_control.h"

#include <gtest/gtest.h>

TEST(PollKey, TakesWaitingKeysInOrderAndNeverWaits) {
    host_start_headless();
    EXPECT_EQ(poll_key(), 0);
    host_queue_key(KEY_F1);
    host_queue_key(0x1E61);  // 'a' with its scan code
    EXPECT_EQ(poll_key(), KEY_F1);
    EXPECT_EQ(poll_key(), 0x1E61);
    EXPECT_EQ(poll_key(), 0);
}

TEST(PollKey, ACodeOfZeroIsTakenAndReadsAsNoKey) {
    host_start_headless();
    host_queue_key(0);
    host_queue_key(KEY_F3);
    EXPECT_EQ(poll_key(), 0);
    EXPECT_EQ(poll_key(), KEY_F3);
}
