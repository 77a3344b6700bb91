// The disks of a run, checked before the form shows: a medium the drive cannot read ends
// the real program with status 2 and one line naming it and why when it was named with
// --drive; one found in the current folder is passed over with a note; a disk damaged
// further in still starts.
#include "install/install_e2e.h"

#include <unistd.h>

using namespace install_e2e;

namespace {

std::string program() { return bin_path("install_vga"); }

// The program run in folder with the key script keys and the options, as a user who is
// not root when the tests are (root reads a file of any permission).
int run_in(const std::string& folder, const std::string& keys, const std::string& options, std::string* output) {
    std::string script = make_temp_dir("startup_media_keys") + "/keys";
    write_file(script, keys);
    std::string as_user = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    return run_command_output("cd " + shell_quoted(folder) + " && " + as_user + shell_quoted(program()) +
                                  " --headless --keys " + shell_quoted(script) + " " + options + " </dev/null",
                              output);
}

// A world-writable folder for drive C:, which the run may write as another user.
std::string target_folder() {
    std::string dir = make_temp_dir("startup_media_c");
    fs::permissions(dir, fs::perms::all);
    return dir;
}

TEST(StartupMedia, AMediumThatCannotBeReadEndsTheRunNamingItAndWhy) {
    std::string dir = make_temp_dir("startup_media");
    fs::permissions(dir, fs::perms::all);
    std::string disk1 = demo_set() + "/A/disk1.img";
    std::string image = read_file(disk1);
    write_file(dir + "/noise.img", noise(1474560, 5));
    write_file(dir + "/short.img", image.substr(0, 300));
    write_file(dir + "/locked.img", image);
    fs::permissions(dir + "/locked.img", fs::perms::none);
    write_file(dir + "/text.dsk", std::string(368640, 'x'));
    // Boot sector, FATs and root whole, the files' clusters cut away: damage met later.
    write_file(dir + "/cut.img", image.substr(0, 20000));
    std::string form = form_folder();
    std::string c = " --drive C=" + target_folder() + " --drive D=" + form + " --start-drive D";
    struct Case { std::string second_disk; int status; const char* line; };
    const Case cases[] = {
        {dir + "/noise.img", 2, "/noise.img: not a FAT12/FAT16 image"},
        {dir + "/short.img", 2, "/short.img: not a FAT12/FAT16 image: it ends before its FAT"},
        {dir + "/locked.img", 2, "/locked.img: permission denied"},
        {dir + "/text.dsk", 2, "/text.dsk: not a FAT12/FAT16 image: its boot sector makes no sense"},
        {dir + "/missing.img", 2, "/missing.img: no such file or folder"},
        {dir + "/cut.img", 0, "drives: "},
        {demo_set() + "/A/disk2.img", 0, "drives: "},
    };
    for (const Case& k : cases) {
        std::string output;
        int status = run_in(dir, "F3", "--drive A=" + shell_quoted(disk1) + " --drive A=" + shell_quoted(k.second_disk) + c,
                            &output);
        EXPECT_EQ(status, k.status) << k.second_disk << ": " << output;
        EXPECT_NE(output.find(k.line), std::string::npos) << k.second_disk << ": " << output;
        if (k.status == 2) {
            EXPECT_NE(output.find("drive A: " + k.second_disk + ": "), std::string::npos) << output;
            EXPECT_EQ(output.find("drives:"), std::string::npos) << "the machine must not start: " << output;
            EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << "one line: " << output;
        }
    }
}

// Images found by looking in the current folder are taken only when they are disks:
// an unrelated image (a large one, as a home folder may hold, or one that is no FAT
// volume) is passed over with a note and the run goes on with the disks; the same image
// named by the user still stops it.
TEST(StartupMedia, TheCurrentFoldersImagesThatAreNoDisksArePassedOver) {
    std::string dir = make_temp_dir("startup_media_folder");
    fs::permissions(dir, fs::perms::all);
    fs::copy_file(demo_set() + "/A/disk1.img", dir + "/disk1.img");
    write_file(dir + "/disk2.img", noise(1474560, 9));
    ASSERT_EQ(run_command("truncate -s 4G " + shell_quoted(dir + "/raspios.img")), 0);
    std::string output;
    EXPECT_EQ(run_in(dir, "F3", "--drive C=" + target_folder(), &output), 0) << output;
    EXPECT_NE(output.find("disk passed over: " + dir + "/disk2.img: not a FAT12/FAT16 image"), std::string::npos)
        << output;
    EXPECT_NE(output.find("disk passed over: " + dir + "/raspios.img: "), std::string::npos) << output;
    EXPECT_NE(output.find("drives: A: = " + dir + "/disk1.img, C: = "), std::string::npos) << output;
    EXPECT_NE(output.find("screen: <F1>"), std::string::npos) << "the form shows: " << output;

    EXPECT_EQ(run_in(dir, "F3", "--drive A=raspios.img --drive C=" + target_folder(), &output), 2) << output;
    EXPECT_NE(output.find("drive A: " + dir + "/raspios.img: "), std::string::npos) << output;
    EXPECT_EQ(output.find("drives:"), std::string::npos) << output;
}

}  // namespace

// Without a Source.001, every file of the current folder that reads as a FAT disk is a
// disk of A:, whatever its name, in natural order; other files, of any size, are not.
TEST(StartupMedia, TheCurrentFoldersDisksAreFoundByTheirContents) {
    std::string dir = make_temp_dir("startup_media_content");
    const char* names[] = {"Disk1", "disk2.flp", "disk10.144"};
    for (int disk = 0; disk < 3; ++disk)
        fs::copy_file(demo_set() + "/A/disk" + std::to_string(disk + 1) + ".img", dir + "/" + names[disk]);
    write_file(dir + "/notes.txt", "read me\n");
    write_file(dir + "/noise.bin", noise(1474560, 3));
    write_file(dir + "/empty.dat", "");
    std::string target = target_folder();
    std::string output;
    ASSERT_EQ(run_in(dir, "F1 Enter Enter Enter", "--drive C=" + target, &output), 0) << output;
    EXPECT_NE(output.find("drives: A: = " + dir + "/Disk1 + " + dir + "/disk2.flp + " + dir + "/disk10.144, C: = "),
              std::string::npos)
        << output;
    expect_installed(demo_set() + "/files", target + "/VEXO");
}
