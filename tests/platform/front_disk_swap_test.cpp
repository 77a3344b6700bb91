// Disks changed from the host (the window's Ctrl+F4): every drive with several media
// goes on to its next, after the last the first again, drives with one stay; the title
// names the disk in each such drive.
#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"
#include "platform/host/disk_insertion.h"
#include "platform/host/window_title.h"
#include "platform/dos/screen_words.h"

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

// While a disk is asked for, the title says how to give it from the window: Ctrl+F4 for
// a drive of several disks, a drop for a drive of one disk or none (also an empty start
// drive before anything was asked); the next panel message ends the request.
TEST_F(DiskSwap, TheTitleSaysHowToGiveTheDiskAskedFor) {
    std::string set = make_temp_dir("swap-asked");
    for (const char* name : {"disk1", "disk2", "b1"}) ASSERT_EQ(run_command("mkdir -p " + set + "/" + name), 0);
    ASSERT_EQ(host_map_drive('A', (set + "/disk1").c_str()), 0);
    ASSERT_EQ(host_add_medium('A', (set + "/disk2").c_str()), 0);
    const std::string disks = "install_vga - A: disk1 (1 of 2)";
    const struct { const char* current; const char* asked; const char* panel; const char* b_disk; std::string title; } steps[] = {
        {"C", nullptr, nullptr, nullptr, disks},
        {"B", nullptr, nullptr, nullptr, disks + " - Drop the game's disk images on this window"},
        {"B", nullptr, nullptr, "b1", disks},
        {"C", "A:", "Insert disk 2 into A:", nullptr, disks + " - Insert disk 2 into A: - Ctrl+F4: next disk"},
        {"C", "b:", "Insert disk 2 into B:", nullptr,
         disks + " - Insert disk 2 into B: - Drop the game's disk images on this window"},
        {"C", nullptr, "", nullptr, disks},
    };
    for (const auto& step : steps) {
        ASSERT_EQ(host_set_start_drive(step.current[0]), 0) << step.title;
        if (step.b_disk) {
            ASSERT_EQ(host_insert_medium('B', (set + "/" + step.b_disk).c_str()), 0);
        }
        if (step.panel) tell_screen_text(step.panel, step.panel, SCREEN_PANEL);
        if (step.asked) tell_disk_asked(step.asked);
        EXPECT_EQ(title_of_window("install_vga"), step.title);
    }
}

std::string title_at_prompt;
char drive_at_prompt = 0;

int note_the_prompt(uint16_t, uint8_t) {
    title_at_prompt = title_of_window("install_vga");
    drive_at_prompt = disk_drive_asked();
    return 0;  // ignore: the operation fails
}

// A disk error's prompt on a floppy drive asks for that drive's disk: dropped disks go
// there, and the title says how to give it while the prompt shows.
TEST_F(DiskSwap, ADiskErrorOnAFloppyDriveAsksForItsDisk) {
    std::string set = make_temp_dir("swap-critical");
    for (const char* name : {"disk1", "disk2"}) ASSERT_EQ(run_command("mkdir -p " + set + "/" + name), 0);
    ASSERT_EQ(host_map_drive('A', (set + "/disk1").c_str()), 0);
    ASSERT_EQ(host_add_medium('A', (set + "/disk2").c_str()), 0);
    dos_set_critical_error_handler(note_the_prompt);
    const std::string disks = "install_vga - A: disk1 (1 of 2)";
    const struct { const char* path; char drive; std::string title; } cases[] = {
        {"B:X.TXT", 'B', disks + " - Drop the game's disk images on this window"},
        {"A:X.TXT", 'A', disks + " - Ctrl+F4: next disk"},
    };
    host_inject_fault('A', HOST_OP_OPEN, 1, 2);
    for (const auto& c : cases) {
        drive_at_prompt = 0;
        EXPECT_EQ(dos_open_file(c.path), 0) << c.path;
        EXPECT_EQ(drive_at_prompt, c.drive) << c.path;
        EXPECT_EQ(title_at_prompt, c.title) << c.path;
    }
    EXPECT_EQ(disk_drive_asked(), 0) << "no prompt shows any more";
    EXPECT_EQ(title_of_window("install_vga"), disks);
}

}  // namespace
