// read_disk_label: the 16-byte label of a Source.NNN file, read through a DOS handle.
#include "install/install.h"
#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string label(const std::string& text, int number, int spare) {
    return text + char(number) + char(spare);
}

TEST(DiskLabel, NumberWhenTheTextMatchesInAnyCase) {
    struct Case { std::string file; int number; };
    const Case cases[] = {
        {label("BRISKLOOM DISK", 1, 0) + "data", 1},
        {label("briskloom disk", 2, 0), 2},                  // small letters
        {label("BriskLoom Disk", 3, 0xFF), 3},              // mixed case, any spare byte
        {label("BRISKLOOM DISK", 127, 'x'), 127},
        {label("BRISKLOOM DISK", 0x80, 0), -128},            // the number is a signed byte
        {label("BRISKLOOM DISC", 1, 0), 0},                  // wrong text
        {label("BRISKLOOM_DISK", 1, 0), 0},
        {label("BRISKLOOM DISK", 1, 0).substr(0, 15), 0},    // shorter than the label
        {"", 0},
    };
    std::string dir = make_temp_dir("disk_label");
    host_start_headless();
    ASSERT_EQ(host_map_drive('A', dir.c_str()), 0);
    for (const Case& c : cases) {
        ASSERT_TRUE(write_file(dir + "/SOURCE.001", c.file));
        uint16_t handle = dos_open_file("A:SOURCE.001");
        ASSERT_NE(handle, 0);
        EXPECT_EQ(read_disk_label(handle), c.number) << c.file;
        if (c.file.size() > 16) {
            // The label is consumed: the next byte read is the first of the data.
            char next = 0;
            EXPECT_EQ(dos_read_file(handle, &next, 1), 1);
            EXPECT_EQ(next, 'd');
        }
        dos_close_file(handle);
    }
}

}  // namespace
