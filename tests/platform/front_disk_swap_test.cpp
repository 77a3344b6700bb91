// Disks changed from the host (the window's Ctrl+F4): every drive with several media
// goes on to its next, after the last the first again, drives with one stay; the title
// names the disk in each such drive.
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/host/window_title.h"

#include "support/drive_c_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DiskSwap : public DriveCTest {};

TEST_F(DiskSwap, EachDriveWithSeveralMediaGoesOnToItsNext) {
    std::string set = make_temp_dir("swap-set");
    for (const char* name : {"disk1", "disk2", "disk3", "b1", "b2"}) {
        ASSERT_EQ(run_command("mkdir -p " + set + "/" + name), 0);
        ASSERT_TRUE(write_file(set + "/" + name + "/NAME.TXT", name));
    }
    ASSERT_EQ(host_map_drive('A', (set + "/disk1").c_str()), 0);
    ASSERT_EQ(host_add_medium('A', (set + "/disk2/").c_str()), 0);
    ASSERT_EQ(host_add_medium('A', (set + "/disk3").c_str()), 0);
    ASSERT_EQ(host_map_drive('B', (set + "/b1").c_str()), 0);
    ASSERT_EQ(host_add_medium('B', (set + "/b2").c_str()), 0);
    EXPECT_EQ(host_medium_count('A'), 3);
    EXPECT_EQ(host_medium_count('c'), 1);
    EXPECT_EQ(host_medium_count('D'), 0);
    EXPECT_EQ(host_medium_in('D'), -1);
    EXPECT_STREQ(host_medium_name('A', 1), "disk2");  // without the trailing slash
    EXPECT_STREQ(host_medium_name('A', 3), "");

    const struct { const char* title; const char* a; const char* b; } steps[] = {
        {"install_vga - A: disk1 (1 of 3), B: b1 (1 of 2)", "disk1", "b1"},
        {"install_vga - A: disk2 (2 of 3), B: b2 (2 of 2)", "disk2", "b2"},
        {"install_vga - A: disk3 (3 of 3), B: b1 (1 of 2)", "disk3", "b1"},
        {"install_vga - A: disk1 (1 of 3), B: b2 (2 of 2)", "disk1", "b2"},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(title_of_window("install_vga"), step.title);
        for (const auto& [path, name] : {std::pair{"A:NAME.TXT", step.a}, std::pair{"B:NAME.TXT", step.b}}) {
            uint16_t handle = dos_open_file(path);
            ASSERT_NE(handle, 0) << path;
            char text[8] = {};
            EXPECT_GT(dos_read_file(handle, text, sizeof text - 1), 0);
            EXPECT_STREQ(text, name) << path;
            dos_close_file(handle);
        }
        EXPECT_EQ(host_change_media(), 2);
        EXPECT_EQ(host_medium_in('C'), 0);
    }
}

TEST_F(DiskSwap, WithoutSeveralMediaNothingChangesAndTheTitleIsTheProgram) {
    EXPECT_EQ(host_change_media(), 0);
    EXPECT_EQ(title_of_window("install_ega"), "install_ega");
}

}  // namespace
