// Changing disks in a drive that holds several floppy images (made here by mtools): by
// hand, the next one goes in and files opened on the one taken out fail with a general
// failure; automatically, the disk that has the file asked for goes in, but never from
// under a file in use; a floppy device is read again when a file is opened on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/bios.h"
#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"
#include "support/test_support.h"

namespace {


std::vector<uint8_t> codes;  // the critical-error codes the handler was called with

int record(uint16_t, uint8_t code) {
    codes.push_back(code);
    return 0;
}

class DiskChange : public ::testing::Test {
protected:
    // disk1.img .. disk3.img, disk N holding SOURCE.00N with the text "disk N".
    void SetUp() override {
        host_unmap_all_drives();
        codes.clear();
        dir = make_temp_dir("disk-change");
        ASSERT_EQ(host_map_drive('C', dir.c_str()), 0);
        ASSERT_EQ(host_set_current_drive('C'), 0);
        dos_set_critical_error_handler(record);
        for (int n = 1; n <= 3; n++) {
            std::string name = "SOURCE.00" + std::to_string(n), image = disk(n);
            ASSERT_TRUE(write_file(dir + "/" + name, "disk " + std::to_string(n)));
            std::string output;
            ASSERT_EQ(run_command_output("cd " + shell_quoted(dir) + " && mformat -C -i " + shell_quoted(image) + " -f 1440 :: && mcopy -i " +
                                             shell_quoted(image) + " " + name + " ::",
                                         &output),
                      0)
                << output;
            ASSERT_EQ(host_add_medium('A', image.c_str()), 0);
        }
    }
    void TearDown() override {
        host_unmap_all_drives();
        if (!loop_device.empty()) run_command("losetup -d " + shell_quoted(loop_device));
    }
    std::string disk(int n) const { return dir + "/disk" + std::to_string(n) + ".img"; }
    std::string dir;
    std::string loop_device;  // set up by the device test
};

std::string read_text(uint16_t handle) {
    char text[32];
    int32_t got = dos_read_file(handle, text, sizeof text);
    return std::string(text, size_t(got > 0 ? got : 0));
}

// A key the program reads, as at a prompt.
void read_a_key() {
    host_queue_key(0x1C0D);
    bios_read_key();
}

TEST_F(DiskChange, TheDrivesMediaAreKnownByNameAndGoInTurn) {
    EXPECT_EQ(host_medium_count('A'), 3);
    EXPECT_EQ(host_medium_count('C'), 1);
    EXPECT_EQ(host_medium_count('B'), 0);
    EXPECT_STREQ(host_medium_name('A', 1), "disk2.img");
    EXPECT_STREQ(host_medium_name('A', 3), "");
    const int order[] = {1, 2, 0, 1};
    for (int in : order) {
        host_change_media();
        EXPECT_EQ(host_medium_in('A'), in);
        EXPECT_EQ(host_medium_in('C'), 0);
    }
}

TEST_F(DiskChange, AFileOnADiskTakenOutFailsWithGeneralFailure) {
    host_set_auto_swap(0);
    uint16_t handle = dos_open_file("A:SOURCE.001");
    ASSERT_NE(handle, 0);
    EXPECT_EQ(host_change_medium('A'), 1);
    EXPECT_EQ(read_text(handle), "");
    EXPECT_EQ(codes, std::vector<uint8_t>{12});
    // Putting the disk back does not make the old handle good again: DOS cannot know it
    // is the same disk. A file opened anew reads.
    EXPECT_EQ(host_change_medium('A'), 2);
    EXPECT_EQ(host_change_medium('A'), 0);
    EXPECT_EQ(read_text(handle), "");
    EXPECT_EQ(dos_close_file(handle), 1);
    handle = dos_open_file("A:SOURCE.001");
    EXPECT_EQ(read_text(handle), "disk 1");
    dos_close_file(handle);
}

TEST_F(DiskChange, TheDiskThatHasTheFileGoesInByItself) {
    testing::internal::CaptureStderr();
    uint16_t handle = dos_open_file("A:SOURCE.003");
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(host_medium_in('A'), 2);
    EXPECT_EQ(read_text(handle), "disk 3");
    dos_close_file(handle);
    EXPECT_NE(said.find("disk change: A: disk3.img (3 of 3) put in, it holds \\SOURCE.003"), std::string::npos) << said;
    // After the last comes the first; looking for a file changes the disk too.
    EXPECT_EQ(dos_find_first("A:SOURCE.00?"), 0);  // disk 3 has one: it stays
    EXPECT_EQ(host_medium_in('A'), 2);
    EXPECT_EQ(dos_find_first("A:*.001"), 0);
    EXPECT_EQ(host_medium_in('A'), 0);
    // A name no disk has leaves the disk in, and fails as usual.
    EXPECT_EQ(dos_open_file("A:SOURCE.004"), 0);
    EXPECT_EQ(host_medium_in('A'), 0);
    EXPECT_TRUE(codes.empty());
    // Turned off, the drive is a plain floppy drive.
    host_set_auto_swap(0);
    EXPECT_EQ(dos_open_file("A:SOURCE.002"), 0);
    EXPECT_EQ(host_medium_in('A'), 0);
}

TEST_F(DiskChange, AFileInUseKeepsItsDiskIn) {
    uint16_t first = dos_open_file("A:SOURCE.001");
    ASSERT_NE(first, 0);
    EXPECT_EQ(dos_open_file("A:SOURCE.002"), 0);
    EXPECT_EQ(host_medium_in('A'), 0);
    EXPECT_EQ(read_text(first), "disk 1");
    // Left open across a key read, as the installer leaves its form file at a prompt,
    // the file no longer holds the disk in; it fails once its disk is out.
    read_a_key();
    uint16_t second = dos_open_file("A:SOURCE.002");
    EXPECT_EQ(host_medium_in('A'), 1);
    EXPECT_EQ(read_text(second), "disk 2");
    EXPECT_EQ(dos_set_position(first, 0, DOS_SEEK_START), 0);
    EXPECT_EQ(read_text(first), "");
    EXPECT_EQ(codes, std::vector<uint8_t>{12});
    dos_close_file(first);
    dos_close_file(second);
}

// A loop device stands for a USB floppy drive; the disk is changed by writing another
// image over its backing file. Skipped where loop devices cannot be set up.
TEST_F(DiskChange, AFloppyDeviceIsReadAgainWhenAFileIsOpenedOnIt) {
    std::string backing = dir + "/in-drive.img", device;
    ASSERT_TRUE(write_file(backing, read_file(disk(1))));
    if (run_command_output("losetup -f --show " + shell_quoted(backing) + " 2>/dev/null", &device) != 0 || device.empty())
        GTEST_SKIP() << "no loop device";
    device.erase(device.find_last_not_of("\n") + 1);
    loop_device = device;
    ASSERT_EQ(host_map_drive('B', device.c_str()), 0);
    uint16_t handle = dos_open_file("B:SOURCE.001");
    EXPECT_EQ(read_text(handle), "disk 1");
    read_a_key();
    // Read again with the same disk in, the files opened on it stay good.
    uint16_t again = dos_open_file("B:SOURCE.001");
    EXPECT_EQ(read_text(again), "disk 1");
    dos_close_file(again);
    EXPECT_EQ(dos_set_position(handle, 0, DOS_SEEK_START), 0);
    EXPECT_EQ(read_text(handle), "disk 1");
    read_a_key();
    // The user puts disk 2 in.
    ASSERT_TRUE(write_file(backing, read_file(disk(2))));
    run_command("blockdev --flushbufs " + shell_quoted(device));
    uint16_t second = dos_open_file("B:SOURCE.002");
    EXPECT_EQ(read_text(second), "disk 2");
    EXPECT_EQ(dos_set_position(handle, 0, DOS_SEEK_START), 0);
    EXPECT_EQ(read_text(handle), "");
    EXPECT_EQ(codes, std::vector<uint8_t>{12});
}

}  // namespace
