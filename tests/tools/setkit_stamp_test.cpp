// setkit stamp on the real built programs: the values it shows, copies it stamps that the
// programs then use, every refusal, files with no marker or several, and the tools,
// which hold none.
#include "install/install_e2e.h"
#include "tools/setkit_run.h"

#include <sys/stat.h>

using namespace install_e2e;

namespace {

const char DELIVERED[] =
    "archive_size 3493000\nunpacked_size 6053298\nsource_drive A:\ninstall_path C:\\VEXO\n"
    "form_file INSTALL.FRM\n";

class Stamp : public ::testing::TestWithParam<std::string> {
protected:
    std::string program() const { return bin_path("install_" + GetParam()); }
};

TEST_P(Stamp, ShowsTheDeliveredBlock) {
    KitRun run = setkit({"stamp", program(), "--show"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, DELIVERED);
}

// A copy with other values shows them, keeps the program's permissions and leaves the
// program itself alone; run headless it reads its form file under the new name from the
// start drive, takes the disks from B: and installs into D:\NEWGAME.
TEST_P(Stamp, CopyIsUsedWithItsNewValues) {
    std::string original = read_file(program());
    std::string dir = make_temp_dir("stamp_copy");
    std::string copy = dir + "/stamped";
    KitRun run = setkit({"stamp", program(), "-o", copy, "--source-drive", "b:", "--install-path",
                         "D:\\NEWGAME", "--form-file", "OTHER.FRM"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(read_file(program()) == original);
    EXPECT_EQ(folder_names(dir), std::vector<std::string>{"stamped"});
    struct stat a, b;
    ASSERT_EQ(stat(program().c_str(), &a), 0);
    ASSERT_EQ(stat(copy.c_str(), &b), 0);
    EXPECT_EQ(a.st_mode & 07777, b.st_mode & 07777);
    EXPECT_EQ(setkit({"stamp", copy, "--show"}).output,
              "archive_size 3493000\nunpacked_size 6053298\nsource_drive B:\n"
              "install_path D:\\NEWGAME\nform_file OTHER.FRM\n");

    std::string start = make_temp_dir("stamp_start");
    fs::copy_file(source_path("demo/INSTALL.FRM"), start + "/OTHER.FRM");
    std::string target = make_temp_dir("stamp_target");
    InstallRun install = run_installer(copy, "F1 Enter Enter Enter",
                                       {"--drive", "B=" + demo_set() + "/disks", "--drive",
                                        "D=" + target, "--drive", "E=" + start, "--start-drive", "E"});
    ASSERT_EQ(install.status, 0) << install.output;
    expect_installed(demo_set() + "/files", target + "/NEWGAME");
}

// A fused copy ends at once, in text mode; unfused again it shows the form.
TEST_P(Stamp, FuseAndUnfuse) {
    std::string dir = make_temp_dir("stamp_fuse");
    ASSERT_EQ(setkit({"stamp", program(), "-o", dir + "/fused", "--fuse"}).status, 0);
    EXPECT_EQ(setkit({"stamp", dir + "/fused", "--show"}).output,
              std::string(DELIVERED) + "fuse yes\n");
    InstallRun fused = run_installer(dir + "/fused", "", {"--drive", "A=" + form_folder()});
    EXPECT_EQ(fused.status, 0) << fused.output;
    EXPECT_NE(fused.output.find("headless: exit code 0, video mode 0x03"), std::string::npos)
        << fused.output;

    ASSERT_EQ(setkit({"stamp", dir + "/fused", "-o", dir + "/unfused", "--no-fuse"}).status, 0);
    EXPECT_EQ(setkit({"stamp", dir + "/unfused", "--show"}).output, DELIVERED);
    InstallRun unfused = run_installer(dir + "/unfused", "shot=form F3",
                                       {"--drive", "A=" + form_folder()});
    EXPECT_EQ(unfused.status, 0) << unfused.output;
    EXPECT_EQ(unfused.shot("form").width, 640);
}

INSTANTIATE_TEST_SUITE_P(Builds, Stamp, ::testing::Values("vga", "ega"));

TEST(StampRefuses, ValuesTheInstallerCannotUse) {
    struct Case { std::vector<std::string> options; const char* reason; };
    const std::string path25 = "C:\\ABCDEFGH\\ABCDEFGH\\ABCD";   // 25 characters
    const Case cases[] = {
        {{"--archive-size", "1234567890"}, "1 to 9 digits"},
        {{"--archive-size", "12a"}, "1 to 9 digits"},
        {{"--unpacked-size", "-5"}, "1 to 9 digits"},
        {{"--source-drive", "C:"}, "A: or B:"},
        {{"--source-drive", "A"}, "A: or B:"},
        {{"--source-drive", "AB:"}, "A: or B:"},
        {{"--install-path", path25 + "F"}, "1 to 25 characters"},
        {{"--install-path", "A:\\GAME"}, "hard-disk drive"},
        {{"--install-path", "GAME"}, "hard-disk drive"},
        {{"--install-path", "C:\\"}, "names no directory"},
        {{"--install-path", "C:\\A\\\\B"}, "not a DOS 8.3"},
        {{"--install-path", "C:\\LONGNAME1"}, "not a DOS 8.3"},
        {{"--install-path", "C:\\CON"}, "not a DOS 8.3"},
        {{"--install-path", "C:\\MY GAME"}, "not a DOS 8.3"},
        {{"--form-file", "INSTALL.FRMX"}, "not a DOS 8.3"},
        {{"--form-file", "ART\\X.FRM"}, "not a DOS 8.3"},
        {{"--archive-size", "999999999", "--unpacked-size", "999999999", "--install-path", path25,
          "--form-file", "INSTALLS.FRM"},
         "the block holds 54"},
        // 50 bytes, and the 5 of "FUSE:" in front of them: 55.
        {{"--archive-size", "99999", "--unpacked-size", "1", "--install-path", path25, "--form-file",
          "INSTALLS.FRM", "--fuse"},
         "the block holds 54"},
        {{"--archive-size"}, "usage"},
        {{"--colour", "4"}, "usage"},
    };
    std::string dir = make_temp_dir("stamp_refused");
    for (const Case& c : cases) {
        std::vector<std::string> args = {"stamp", bin_path("install_vga"), "-o", dir + "/out"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        KitRun run = setkit(args);
        std::string what;
        for (const std::string& option : c.options) what += option + " ";
        EXPECT_EQ(run.status, 2) << what << ": " << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << what << ": " << run.output;
        EXPECT_TRUE(folder_names(dir).empty()) << what;
    }
    // Values that fill the 54 bytes exactly are taken, and so are the 50 bytes that were
    // too many with "FUSE:" in front.
    KitRun fits = setkit({"stamp", bin_path("install_vga"), "-o", dir + "/out", "--archive-size",
                          "999999999", "--unpacked-size", "12", "--install-path", path25});
    EXPECT_EQ(fits.status, 0) << fits.output;
    KitRun unfused = setkit({"stamp", bin_path("install_vga"), "-o", dir + "/out2", "--archive-size",
                             "99999", "--unpacked-size", "1", "--install-path", path25, "--form-file",
                             "INSTALLS.FRM"});
    EXPECT_EQ(unfused.status, 0) << unfused.output;
}

TEST(StampRefuses, TheProgramItselfAsOutput) {
    std::string dir = make_temp_dir("stamp_self");
    std::string copy = dir + "/install_vga";
    fs::copy_file(bin_path("install_vga"), copy);
    std::string before = read_file(copy);
    KitRun run = setkit({"stamp", copy, "-o", dir + "/./install_vga", "--archive-size", "5"});
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_TRUE(read_file(copy) == before);
}

// A file far longer than a program is read only as far as a program can be long: under a
// limit of 1 GB of address space the refusal comes with its reason, not with the
// runtime's abort.
TEST(StampRefuses, AnEndlessFile) {
    std::string dir = make_temp_dir("stamp_endless");
    ASSERT_TRUE(write_file(dir + "/huge", ""));
    fs::resize_file(dir + "/huge", uint64_t(1) << 32);
    std::string output;
    EXPECT_EQ(run_with_memory_limit(1 << 20, bin_path("setkit") + " stamp " + dir + "/huge --show", &output), 2)
        << output;
    EXPECT_NE(output.find("/huge: holds more than 67108864 bytes, more than a program can hold"),
              std::string::npos)
        << output;
}

// The block is found by its marker: a file without it, or with it twice, is refused, and
// so is a file that is not there.
TEST(StampRefuses, NoMarkerOrSeveral) {
    std::string dir = make_temp_dir("stamp_markers");
    std::string program = read_file(bin_path("install_ega"));
    size_t marker = program.find(std::string("\x7F" "INSTALL-CONFIG") + '\0');
    ASSERT_NE(marker, std::string::npos);
    std::string without = program;
    without[marker] = 'x';
    std::string twice = program + program.substr(marker, 16 + 54);
    ASSERT_TRUE(write_file(dir + "/without", without));
    ASSERT_TRUE(write_file(dir + "/twice", twice));
    ASSERT_TRUE(write_file(dir + "/text", "no program here"));
    struct Case { const char* file; const char* reason; };
    for (const Case& c : {Case{"without", "no config block marker"},
                          Case{"text", "no config block marker"},
                          Case{"twice", "appears 2 times"},
                          Case{"missing", "no such file"}}) {
        for (const char* mode : {"--show", "-o"}) {
            std::vector<std::string> args = {"stamp", dir + "/" + c.file, mode};
            if (std::string(mode) == "-o") args.push_back(dir + "/out");
            KitRun run = setkit(args);
            EXPECT_EQ(run.status, 2) << c.file << " " << mode;
            EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
        }
    }
    EXPECT_FALSE(file_exists(dir + "/out"));
}

// Only the installer programs hold the block: a tool that linked the driver's config block
// would be stamped as if it were one.
TEST(StampRefuses, ToolsHoldNoBlock) {
    std::string dir = make_temp_dir("stamp_tools");
    for (const char* tool : {"extract_arj", "setkit", "formtool", "mkdisks"}) {
        for (const char* mode : {"--show", "-o"}) {
            std::vector<std::string> args = {"stamp", bin_path(tool), mode};
            if (std::string(mode) == "-o") args.push_back(dir + "/out");
            KitRun run = setkit(args);
            EXPECT_EQ(run.status, 2) << tool << " " << mode;
            EXPECT_NE(run.output.find("no config block marker"), std::string::npos) << run.output;
        }
    }
    EXPECT_FALSE(file_exists(dir + "/out"));
}

}  // namespace
