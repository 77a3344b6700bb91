// The one medium classifier: what a host path is as a drive's medium, and why a tool
// cannot read it; real folders, images made by mformat, files that are no image, and
// the kinds of path no program reads as an input file.
#include "platform/medium_kind.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

TEST(MediumKind, EachHostPathAsItsMediumWithTheReasonAgainstIt) {
    std::string dir = make_temp_dir("medium_kind");
    std::string image = dir + "/disk.img";
    ASSERT_EQ(run_command("mformat -C -i " + shell_quoted(image) + " -f 720 :: 2>/dev/null"), 0);
    std::string fat = read_file(image);
    ASSERT_TRUE(write_file(dir + "/cut.img", fat.substr(0, 1024)));
    ASSERT_TRUE(write_file(dir + "/text.img", std::string(4096, 't')));
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    struct Case { std::string path; MediumKind kind; const char* reason; };
    const Case cases[] = {
        {dir, MEDIUM_FOLDER, ""},
        {image, MEDIUM_FAT_IMAGE, ""},
        {dir + "/cut.img", MEDIUM_FAT_IMAGE, "ends before its FAT"},
        {dir + "/text.img", MEDIUM_FAT_IMAGE, "boot sector makes no sense"},
        {dir + "/missing.img", MEDIUM_NONE, "no such file or folder"},
        {dir + "/pipe", MEDIUM_NONE, "not a folder, a disk image or a floppy device"},
    };
    for (const Case& c : cases) {
        std::string reason = "unset";
        EXPECT_EQ(classify_medium(c.path, &reason), c.kind) << c.path;
        if (*c.reason == 0) EXPECT_EQ(reason, "") << c.path;
        else EXPECT_NE(reason.find(c.reason), std::string::npos) << c.path << ": " << reason;
        EXPECT_EQ(classify_medium(c.path, nullptr), c.kind) << c.path << " without a reason";
    }
}

// What a program may read as an input file: regular files and block devices; the
// others are named for what they are, and none of them is opened to find out.
TEST(MediumKind, InputFilesAreRegularFilesOrBlockDevices) {
    std::string dir = make_temp_dir("input_file_problem");
    ASSERT_TRUE(write_file(dir + "/file.arj", "x"));
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    ASSERT_EQ(run_command("python3 -c 'import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' " +
                          shell_quoted(dir + "/socket")), 0);
    struct Case { std::string path; const char* problem; };
    const Case cases[] = {
        {dir + "/file.arj", ""},
        {dir + "/missing.arj", "no such file or folder"},
        {dir, "a folder"},
        {dir + "/pipe", "a FIFO, not a file or a block device"},
        {dir + "/socket", "a socket, not a file or a block device"},
        {"/dev/null", "a character device, not a file or a block device"},
    };
    for (const Case& c : cases) EXPECT_EQ(input_file_problem(c.path), c.problem) << c.path;
}

}  // namespace
