// What the DOS layer keeps of a host folder stays exact: names this process creates,
// makes or deletes are known at once, and names another program adds, removes or
// renames between two DOS calls are seen by the next one, also in a folder whose
// listing was just brought up to date by this process.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/dos.h"
#include "platform/host.h"
#include "support/drive_c_fixture.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

class FolderListing : public DriveCTest {
protected:
    // Creates NAME through DOS with the given bytes; true on success.
    bool dos_put(const char* name, const std::string& bytes) {
        uint16_t handle = dos_create_file(name);
        if (handle == 0) return false;
        bool whole = dos_write_file(handle, bytes.data(), uint32_t(bytes.size())) == int32_t(bytes.size());
        return dos_close_file(handle) == 1 && whole;
    }
    bool dos_exists(const char* name) { return dos_find_first(name) == 0; }
    std::string dos_read(const char* name) {
        uint16_t handle = dos_open_file(name);
        if (handle == 0) return "<none>";
        char buffer[64];
        int32_t count = dos_read_file(handle, buffer, sizeof buffer);
        dos_close_file(handle);
        return std::string(buffer, size_t(count));
    }
    // Many files made through DOS, so that the folder's listing is kept and used.
    void fill(int count) {
        for (int i = 0; i < count; i++) {
            char name[16];
            std::snprintf(name, sizeof name, "F%05d.DAT", i);
            ASSERT_TRUE(dos_put(name, "x")) << name;
        }
    }
};

TEST_F(FolderListing, NamesTheHostAddsBetweenCallsAreSeen) {
    fill(50);
    // Host names in another case than DOS's are found only through the listing.
    ASSERT_TRUE(write_file(root + "/added.txt", "host"));
    EXPECT_EQ(dos_read("ADDED.TXT"), "host");
    fill(5);
    ASSERT_TRUE(write_file(root + "/Later.Txt", "later"));
    // Creating the name DOS's way takes the host's file, not a second one beside it.
    ASSERT_TRUE(dos_put("LATER.TXT", "dos"));
    EXPECT_EQ(read_file(root + "/Later.Txt"), "dos");
    EXPECT_FALSE(fs::exists(root + "/LATER.TXT"));
    ASSERT_EQ(dos_make_directory("SUB"), 0);
    fs::create_directory(root + "/made.dir");
    EXPECT_EQ(dos_make_directory("MADE.DIR"), 5);  // the name is taken
    EXPECT_EQ(dos_change_directory("MADE.DIR"), 0);
}

TEST_F(FolderListing, NamesTheHostRemovesOrRenamesBetweenCallsAreGone) {
    ASSERT_TRUE(write_file(root + "/old.txt", "old"));
    fill(50);
    EXPECT_EQ(dos_read("OLD.TXT"), "old");
    fs::rename(root + "/old.txt", root + "/new.txt");
    EXPECT_FALSE(dos_exists("OLD.TXT"));
    EXPECT_EQ(dos_read("NEW.TXT"), "old");
    fill(3);
    fs::remove(root + "/new.txt");
    EXPECT_FALSE(dos_exists("NEW.TXT"));
    EXPECT_EQ(dos_read("NEW.TXT"), "<none>");
    // A name the host gave back in another case after a delete is seen again.
    ASSERT_TRUE(write_file(root + "/new.TXT", "again"));
    EXPECT_EQ(dos_read("new.txt"), "again");
}

TEST_F(FolderListing, ChangesMadeThroughDosAreKnownAtOnce) {
    fill(20);
    ASSERT_TRUE(write_file(root + "/host.bin", "h"));
    EXPECT_TRUE(dos_exists("HOST.BIN"));
    ASSERT_EQ(dos_delete_file("HOST.BIN"), 0);
    EXPECT_FALSE(dos_exists("HOST.BIN"));
    EXPECT_FALSE(fs::exists(root + "/host.bin"));
    ASSERT_TRUE(dos_put("HOST.BIN", "d"));
    EXPECT_EQ(dos_read("host.bin"), "d");
    ASSERT_EQ(dos_delete_file("F00007.DAT"), 0);
    EXPECT_FALSE(dos_exists("F00007.DAT"));
    EXPECT_TRUE(dos_exists("F00008.DAT"));
}

}  // namespace
