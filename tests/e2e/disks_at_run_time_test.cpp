// Disks given after the options and disks brought while the program runs, with the real
// program, headless: file operands are the start drive's disks; the key script's
// insert=X:PATH (what a drop on the window does) adds a path's disks to a drive and puts
// the first in, at a disk prompt or into a start drive that had none.
#include "install/install_e2e.h"

using namespace install_e2e;

namespace {

// The demo set's three images in a folder of their own, with the key script.
std::string image_folder(const std::string& tag, const std::string& keys) {
    std::string dir = make_temp_dir(tag);
    for (int disk = 1; disk <= 3; ++disk) {
        std::string name = "/disk" + std::to_string(disk) + ".img";
        fs::copy_file(demo_set() + "/A" + name, dir + name);
    }
    write_file(dir + "/keys", keys);
    return dir;
}

int run_in(const std::string& dir, const std::string& args, std::string* output) {
    return run_command_output("cd " + shell_quoted(dir) + " && " + shell_quoted(bin_path("install_vga")) +
                                  " --headless --keys keys " + args + " </dev/null",
                              output);
}

TEST(DisksAtRunTime, FileOperandsAreTheStartDrivesDisks) {
    std::string dir = image_folder("operands", "F1 Enter Enter Enter");
    std::string target = make_temp_dir("operands_c");
    std::string output;
    // Options may follow the operands; --drive's disks of the drive come first.
    ASSERT_EQ(run_in(dir, "--drive A=disk1.img disk2.img --drive C=" + target + " disk3.img", &output), 0) << output;
    EXPECT_NE(output.find("drives: A: = " + dir + "/disk1.img + " + dir + "/disk2.img + " + dir + "/disk3.img, C: = "),
              std::string::npos)
        << output;
    expect_installed(demo_set() + "/files", target + "/VEXO");

    const struct { const char* args; const char* line; } refused[] = {
        {"disk1.img nothing.img", "drive A: " },
        {"--start-drive B disk1.img keys", "drive B: "},
    };
    const char* reasons[] = {"/nothing.img: no such file or folder", "/keys: not a FAT12/FAT16 image"};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(run_in(dir, std::string(refused[i].args) + " --drive C=" + target, &output), 2) << output;
        EXPECT_NE(output.find(refused[i].line + dir + reasons[i]), std::string::npos) << output;
    }
}

// A: holds disk 1 alone: disks 2 and 3 are put in at their prompts, a missing one is
// passed over with its reason and the prompt asks again; disk 3 comes from a folder.
TEST(DisksAtRunTime, InsertPutsTheDisksInAtThePrompts) {
    std::string dir = image_folder("insert",
                                   "F1 insert=A:missing.img Enter insert=A:disk2.img Enter "
                                   "insert=a:more Enter Enter");
    fs::create_directories(dir + "/more");
    fs::rename(dir + "/disk3.img", dir + "/more/disk3.img");
    std::string target = make_temp_dir("insert_c");
    std::string output;
    ASSERT_EQ(run_in(dir, "disk1.img --drive C=" + target, &output), 0) << output;
    expect_installed(demo_set() + "/files", target + "/VEXO");
    EXPECT_NE(output.find("disk not put in: " + dir + "/missing.img: no such file or folder\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find("Wrong disk! Insert disk 2 in A:"), std::string::npos) << output;
    EXPECT_NE(output.find("disk change: A: disk2.img (2 of 2) put in\n"), std::string::npos) << output;
    EXPECT_NE(output.find("disk change: A: disk3.img (3 of 3) put in\n"), std::string::npos) << output;
}

// An empty floppy drive may be the start drive (the form file is not found there): a
// disk put in later is read.
TEST(DisksAtRunTime, AStartDriveWithoutADiskTakesOneLater) {
    std::string dir = image_folder("insert_empty", "shot=empty insert=B:disk1.img F1 Enter Enter Enter");
    std::string target = make_temp_dir("insert_empty_c");
    std::string output;
    ASSERT_EQ(run_in(dir, "--start-drive B --drive C=" + target, &output), 0) << output;
    EXPECT_NE(output.find("start drive B:\n"), std::string::npos) << output;
    EXPECT_NE(output.find("disk change: B: disk1.img (1 of 1) put in\n"), std::string::npos) << output;
    expect_installed(demo_set() + "/files", target + "/VEXO");
}

}  // namespace
