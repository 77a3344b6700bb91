// What the window asks about and takes away on a quit: whether the run has created a
// file, and the removal of the files it created that are still open, on the medium they
// were made on, while the files it finished and the files it only read stay.
#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"

#include "support/drive_c_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CreatedFiles : public DriveCTest {};

TEST_F(CreatedFiles, OnlyCreatingAFileCounts) {
    ASSERT_TRUE(write_file(root + "/OLD.TXT", "old"));
    EXPECT_EQ(host_run_created_files(), 0);
    uint16_t reading = dos_open_file("OLD.TXT");
    ASSERT_NE(reading, 0);
    EXPECT_EQ(dos_make_directory("SUB"), 0);
    EXPECT_EQ(dos_close_file(reading), 1);
    EXPECT_EQ(host_run_created_files(), 0);
    uint16_t made = dos_create_file("SUB\\NEW.TXT");
    ASSERT_NE(made, 0);
    EXPECT_EQ(host_run_created_files(), 1);
    EXPECT_EQ(dos_close_file(made), 1);
    EXPECT_EQ(host_run_created_files(), 1);  // the run has written, closed or not
    host_unmap_all_drives();
    EXPECT_EQ(host_run_created_files(), 0);  // a fresh machine
}

TEST_F(CreatedFiles, TheOpenOnesAreRemovedAndTheRestStay) {
    ASSERT_TRUE(write_file(root + "/OLD.TXT", "old"));
    ASSERT_TRUE(write_file(root + "/EMPTIED.TXT", "emptied to be written again"));
    // Finished: created, written and closed.
    uint16_t done = dos_create_file("DONE.TXT");
    ASSERT_NE(done, 0);
    EXPECT_EQ(dos_write_file(done, "done", 4), 4);
    EXPECT_EQ(dos_close_file(done), 1);
    // Being written: a new file, and an old one emptied by the create.
    uint16_t part = dos_create_file("PART.TXT");
    uint16_t emptied = dos_create_file("emptied.txt");
    ASSERT_NE(part, 0);
    ASSERT_NE(emptied, 0);
    EXPECT_EQ(dos_write_file(part, "part", 4), 4);
    // temp.arj as the extraction holds it: created, closed, opened again for reading.
    uint16_t temp = dos_create_file("TEMP.ARJ");
    ASSERT_NE(temp, 0);
    EXPECT_EQ(dos_write_file(temp, "arj", 3), 3);
    EXPECT_EQ(dos_close_file(temp), 1);
    temp = dos_open_file("temp.arj");
    ASSERT_NE(temp, 0);
    // Only read.
    uint16_t old = dos_open_file("OLD.TXT");
    ASSERT_NE(old, 0);

    host_remove_open_created_files();
    EXPECT_FALSE(file_exists(root + "/PART.TXT"));
    EXPECT_FALSE(file_exists(root + "/EMPTIED.TXT"));
    EXPECT_FALSE(file_exists(root + "/TEMP.ARJ"));
    EXPECT_EQ(read_file(root + "/DONE.TXT"), "done");
    EXPECT_EQ(read_file(root + "/OLD.TXT"), "old");
    // The removed files' handles are closed; the handle that only read is still open.
    EXPECT_EQ(dos_close_file(part), 0);
    EXPECT_EQ(dos_close_file(temp), 0);
    EXPECT_EQ(dos_close_file(old), 1);
}

TEST_F(CreatedFiles, AFileIsRemovedFromTheDiskItWasMadeOnAfterADiskChange) {
    std::string first = make_temp_dir("created-first"), second = make_temp_dir("created-second");
    ASSERT_TRUE(write_file(second + "/COPY.TMP", "a file of the other disk"));
    ASSERT_EQ(host_map_drive('A', first.c_str()), 0);
    ASSERT_EQ(host_add_medium('A', second.c_str()), 0);
    uint16_t copy = dos_create_file("A:COPY.TMP");
    ASSERT_NE(copy, 0);
    ASSERT_EQ(host_change_medium('A'), 1);
    host_remove_open_created_files();
    EXPECT_FALSE(file_exists(first + "/COPY.TMP"));
    EXPECT_EQ(read_file(second + "/COPY.TMP"), "a file of the other disk");
}

}  // namespace
