// The platform's command interpreter: the installer's lines run with DOS's results;
// every other line fails and touches nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> tree_of(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) names.insert(entry.path().string());
    return names;
}

class DosCommand : public ::testing::Test {
protected:
    void SetUp() override {
        host_unmap_all_drives();
        c_root = make_temp_dir("dos-cmd-c");
        d_root = make_temp_dir("dos-cmd-d");
        ASSERT_EQ(host_map_drive('C', c_root.c_str()), 0);
        ASSERT_EQ(host_map_drive('D', d_root.c_str()), 0);
        ASSERT_EQ(host_set_current_drive('C'), 0);
        fs::create_directory(d_root + "/Games");
        ASSERT_TRUE(write_file(d_root + "/Games/temp.arj", "archive"));
    }
    void TearDown() override { host_unmap_all_drives(); }
    std::string c_root, d_root;
};

TEST_F(DosCommand, TheInstallersLinesRunWithDosResults) {
    EXPECT_EQ(dos_run_command("d:"), 0);
    EXPECT_EQ(host_current_drive(), 'D');
    EXPECT_EQ(dos_run_command("cd GAMES"), 0);
    EXPECT_EQ(std::string(host_path_of("TEMP.ARJ")), d_root + "/Games/temp.arj");
    EXPECT_EQ(dos_run_command("del temp.arj >>nul"), 0);
    EXPECT_FALSE(fs::exists(d_root + "/Games/temp.arj"));
    EXPECT_EQ(dos_run_command("del temp.arj >>nul"), 0);  // a missing file: the line still ran
    EXPECT_EQ(dos_run_command("cd nowhere"), 0);          // likewise; the directory stays
    EXPECT_EQ(std::string(host_path_of("X")), d_root + "/Games/X");
    EXPECT_EQ(dos_run_command("cd \\"), 0);
    EXPECT_EQ(std::string(host_path_of("X")), d_root + "/X");
    EXPECT_EQ(dos_run_command("  CD\\Games  "), 0);
    EXPECT_EQ(dos_run_command("cd.."), 0);
    EXPECT_EQ(std::string(host_path_of("X")), d_root + "/X");
    EXPECT_EQ(dos_run_command("C:"), 0);
    EXPECT_EQ(host_current_drive(), 'C');
    EXPECT_EQ(dos_run_command("Q:"), 1);                  // no such drive
    EXPECT_EQ(dos_run_command("A:"), 1);
    EXPECT_EQ(host_current_drive(), 'C');
    ASSERT_TRUE(write_file(c_root + "/Old.Tmp", "x"));
    EXPECT_EQ(dos_run_command("DEL OLD.TMP>NUL"), 0);
    EXPECT_FALSE(fs::exists(c_root + "/Old.Tmp"));
}

TEST_F(DosCommand, AnyOtherLineFailsWithoutTouchingAnything) {
    ASSERT_TRUE(write_file(c_root + "/temp.arj", "archive"));
    std::set<std::string> before_c = tree_of(c_root), before_d = tree_of(d_root);
    const char* lines[] = {
        "", "   ", "echo hi > x", "X: & rm -rf", "C: & rm -rf /", "d: && del temp.arj",
        "del temp.arj > out.txt", "del temp.arj >>nul extra", "del temp.arj | more",
        "del < temp.arj", "del *.*", "del ????.arj", "del a b", "del", "cd", "cd a b",
        "dir", "rm temp.arj", "format c:", "command /c del temp.arj", "D:\\", "d:games",
        "1:", "cd \\ >> log", "erase", "$(rm -rf x)", "`rm x`",
    };
    for (const char* line : lines) {
        EXPECT_NE(dos_run_command(line), 0) << '"' << line << '"';
        EXPECT_EQ(host_current_drive(), 'C') << line;
    }
    EXPECT_EQ(tree_of(c_root), before_c);
    EXPECT_EQ(tree_of(d_root), before_d);
    EXPECT_EQ(read_file(c_root + "/temp.arj"), "archive");
    EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
}

}  // namespace
