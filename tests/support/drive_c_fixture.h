// A fresh machine whose current drive C: is a new empty folder; everything is reset after.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/dos/machine_control.h"
#include "support/test_support.h"

class DriveCTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_unmap_all_drives();
        root = make_temp_dir("drive-c");
        ASSERT_EQ(host_map_drive('C', root.c_str()), 0);
        ASSERT_EQ(host_set_current_drive('C'), 0);
    }
    void TearDown() override { host_unmap_all_drives(); }
    std::string root;  // the host folder of C:
};
