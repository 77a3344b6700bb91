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
    ASSERT_EQ(run_in(dir, "--drive A=disk1.img --drive C=" + target, &output), 0) << output;
    expect_installed(demo_set() + "/files", target + "/VEXO");
    EXPECT_NE(output.find("disk not put in: " + dir + "/missing.img: no such file or folder\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find("Wrong disk! Insert disk 2 in A:"), std::string::npos) << output;
    EXPECT_NE(output.find("disk change: A: disk2.img (2 of 2) put in\n"), std::string::npos) << output;
    EXPECT_NE(output.find("disk change: A: disk3.img (3 of 3) put in\n"), std::string::npos) << output;
}

// A folder operand is read as a dropped folder is, and an image given alone (a file
// manager's "Open with" on disk1.img) brings the images of its set beside it by number,
// as far as they are disks; the set then installs with a key at each prompt.
TEST(DisksAtRunTime, AFolderOperandAndALoneImageBringTheirSets) {
    std::string dir = image_folder("operand_sets", "F1 Enter Enter Enter");
    fs::create_directories(dir + "/vexo");
    fs::create_directories(dir + "/broken");
    for (int disk = 1; disk <= 3; ++disk) {
        std::string name = "/disk" + std::to_string(disk) + ".img";
        fs::copy_file(dir + name, dir + "/vexo" + name);
    }
    fs::copy_file(dir + "/disk1.img", dir + "/broken/disk1.img");
    write_file(dir + "/broken/disk2.img", noise(1474560, 4));
    const std::string set = dir + "/vexo/disk1.img + " + dir + "/vexo/disk2.img + " + dir + "/vexo/disk3.img";
    const struct { const char* operand; std::string drive_a; const char* note; } cases[] = {
        {"vexo", set, nullptr},
        {"vexo/disk1.img", set, nullptr},
        {"broken/disk1.img", dir + "/broken/disk1.img", "disk passed over: "},
    };
    for (const auto& c : cases) {
        std::string target = make_temp_dir("operand_sets_c");
        std::string output;
        run_in(dir, std::string(c.operand) + " --drive C=" + target, &output);
        EXPECT_NE(output.find("drives: A: = " + c.drive_a + ", C: = "), std::string::npos) << c.operand << ": " << output;
        if (c.note) {
            EXPECT_NE(output.find(std::string(c.note) + "broken/disk2.img: not a FAT12/FAT16 image"), std::string::npos)
                << output;
        } else {
            expect_installed(demo_set() + "/files", target + "/VEXO");
        }
    }
}

// A start drive without a disk (no operand and no disk in the current folder, as from
// the desktop's menu, or an empty --start-drive) asks for the disks and waits: keys do
// nothing, and a disk that is not the first is not enough. Once the first disk of what
// was brought is there the form starts, pixel for pixel as a start with that disk in; the
// disk-change line counts every disk brought.
TEST(DisksAtRunTime, AStartWithoutADiskWaitsForTheFirstDiskOfWhatIsBrought) {
    std::string dir = make_temp_dir("insert_empty");
    fs::create_directories(dir + "/vexo");
    fs::create_directories(dir + "/lone");
    fs::create_directories(dir + "/zips");  // a ZIP in the current folder is a disk in sight
    for (int disk = 1; disk <= 3; ++disk) {
        std::string name = "/disk" + std::to_string(disk) + ".img";
        fs::copy_file(demo_set() + "/A" + name, dir + "/vexo" + name);
    }
    fs::copy_file(dir + "/vexo/disk2.img", dir + "/lone/disk2.img");
    ASSERT_EQ(run_command("cd " + shell_quoted(dir + "/vexo") + " && zip -q ../zips/game.zip disk3.img disk1.img disk2.img"), 0);
    std::string output;
    write_file(dir + "/keys", "shot=reference F3");
    ASSERT_EQ(run_in(dir, "--drive A=vexo/disk1.img --drive C=" + dir, &output), 0) << output;
    const struct { const char* options; const char* inserts; const char* line; } cases[] = {
        {"", "insert=A:vexo", "disk change: A: disk1.img (1 of 3) put in\n"},
        {"", "insert=A:lone/disk2.img insert=A:zips/game.zip", "disk change: A: game.zip:disk1.img (2 of 4) put in\n"},
        {"--start-drive B ", "insert=B:vexo/disk1.img", "disk change: B: disk1.img (1 of 1) put in\n"},
    };
    for (const auto& c : cases) {
        write_file(dir + "/keys", std::string("shot=request F1 ") + c.inserts + " shot=form F3");
        ASSERT_EQ(run_in(dir, std::string(c.options) + "--drive C=" + dir, &output), 0) << output;
        EXPECT_NE(output.find("screen: \xE8\xAB\x8B\xE5\xB0\x87"), std::string::npos) << output;  // 請將
        EXPECT_NE(output.find("(Drop the game's disk images, ZIP file or folder here)\n"), std::string::npos) << output;
        EXPECT_NE(output.find(c.line), std::string::npos) << c.inserts << ": " << output;
        EXPECT_EQ(output.find("Insert disk"), std::string::npos) << "F1 before the disk started the install: " << output;
        EXPECT_TRUE(read_file(dir + "/form.png") == read_file(dir + "/reference.png")) << c.inserts << ": " << output;
        EXPECT_FALSE(read_file(dir + "/request.png") == read_file(dir + "/reference.png")) << c.inserts;
    }
    write_file(dir + "/keys", "insert=A:lone/disk2.img");
    EXPECT_EQ(run_in(dir, "--drive C=" + dir, &output), 3) << output;
    EXPECT_NE(output.find("no disk with INSTALL.FRM among the disks of A: yet\n"), std::string::npos) << output;
}

}  // namespace
