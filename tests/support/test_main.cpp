// The main of every test program: the machine runs under the bare port from the start,
// as the in-process tests expect, then GoogleTest runs the tests.
#include "platform/dos/machine_control.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    host_start_bare();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
