// Make directory, change directory and find first over a host folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"
#include "support/test_support.h"
#include "support/drive_c_fixture.h"

namespace fs = std::filesystem;

namespace {

class DosDirectories : public DriveCTest {};

TEST_F(DosDirectories, MakeAndChangeFollowTheInstallersSteps) {
    // The install path C:\NEW1\NEW2 is made one component at a time from the root.
    ASSERT_EQ(dos_change_directory("\\"), 0);
    ASSERT_EQ(dos_make_directory("new1"), 0);
    ASSERT_EQ(dos_change_directory("NEW1"), 0);
    ASSERT_EQ(dos_make_directory("New2"), 0);
    ASSERT_EQ(dos_change_directory("new2"), 0);
    EXPECT_TRUE(fs::is_directory(root + "/NEW1/NEW2"));
    EXPECT_EQ(std::string(host_path_of("TEMP.ARJ")), root + "/NEW1/NEW2/TEMP.ARJ");

    // A name already taken, in any case and by a file or a directory, is refused.
    EXPECT_NE(dos_make_directory("\\NEW1"), 0);
    EXPECT_NE(dos_make_directory("\\new1"), 0);
    ASSERT_TRUE(write_file(root + "/File.txt", ""));
    EXPECT_NE(dos_make_directory("\\FILE.TXT"), 0);
    EXPECT_NE(dos_make_directory("\\MISSING\\SUB"), 0);
    EXPECT_NE(dos_make_directory("\\"), 0);

    // Change directory results; a failed change keeps the current directory.
    struct Case { const char* path; int ok; } cases[] = {
        {"..", 1}, {"NEW2\\", 1}, {"\\", 1}, {"new1\\new2", 1}, {"\\..", 1},
        {"\\FILE.TXT", 0}, {"\\NOWHERE", 0}, {"Q:\\", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(dos_change_directory(c.path) == 0, c.ok == 1) << c.path;
    EXPECT_EQ(std::string(host_path_of("X")), root + "/X");
}

TEST_F(DosDirectories, FindFirstMatchesFilesAndDirectories) {
    fs::create_directories(root + "/Vexo/Empty");
    ASSERT_TRUE(write_file(root + "/Vexo/Readme.Txt", "x"));
    ASSERT_TRUE(write_file(root + "/Install.frm", "x"));
    ASSERT_TRUE(write_file(root + "/long file name.txt", "x"));
    fs::create_symlink(root + "/Install.frm", root + "/LINK.FRM");
    struct Case { const char* path; int found; } cases[] = {
        {"\\VEXO", 1}, {"vexo", 1}, {"C:\\Vexo", 1}, {"INSTALL.FRM", 1},
        {"\\VEXO\\README.TXT", 1}, {"\\VEXO\\EMPTY", 1},
        {"*.FRM", 1}, {"INST*.*", 1}, {"install.f?m", 1}, {"VEXO\\*.TXT", 1},
        {"VEXO\\EMPTY\\*.*", 1},     // "." is in every directory below the root
        {"\\VEXO\\", 0},             // a trailing backslash names no entry
        {"\\NONE", 0}, {"*.TXT", 0}, {"VEXO\\EMPTY\\*.TXT", 0}, {"NONE\\*.*", 0},
        {"LINK.FRM", 0}, {"L*.*", 0}, {"LONGFILE.TXT", 0}, {"Q:\\VEXO", 0}, {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(dos_find_first(c.path) == 0, c.found == 1) << c.path;
    ASSERT_EQ(dos_change_directory("VEXO"), 0);
    EXPECT_EQ(dos_find_first("readme.txt"), 0);
    EXPECT_NE(dos_find_first("install.frm"), 0);
}

}  // namespace
