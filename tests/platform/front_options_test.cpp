// The host options of the real program: what is refused with status 2, the drive mapping
// it prints (with the media of a drive given several), the key script's end with status
// 3, and the headless end line.
#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string program() { return bin_path("install_vga"); }

// A folder holding the demo form file, as the A: drive of a run.
std::string form_folder(const std::string& tag) {
    std::string dir = make_temp_dir(tag);
    EXPECT_TRUE(write_file(dir + "/INSTALL.FRM", read_file(source_path("demo/INSTALL.FRM"))));
    return dir;
}

std::string headless_run(const std::string& dir, const std::string& keys, const std::string& extra, int* status) {
    write_file(dir + "/keys.txt", keys);
    std::string output;
    *status = run_command_output("cd " + dir + " && " + program() + " --headless --keys keys.txt --drive C=" + dir +
                                     " " + extra + " </dev/null",
                                 &output);
    return output;
}

TEST(HostOptions, BadOptionsEndWithStatus2AndAMessage) {
    const struct { const char* args; const char* message; } cases[] = {
        {"--bogus", "unknown option '--bogus'"},
        {"-x", "unknown option '-x'"},
        {"SETUP.CFG", "/SETUP.CFG: no such file or folder"},
        {"--drive", "--drive needs a value"},
        {"--drive A", "--drive needs X=PATH"},
        {"--drive 1=/tmp", "--drive needs X=PATH"},
        {"--drive A=", "--drive needs X=PATH"},
        {"--drive A=/no/such/folder --headless", "drive A: /no/such/folder: no such file or folder"},
        {"--drive A=/tmp --drive A=/dev/null --headless", "/dev/null: not a folder, a disk image or a floppy device"},
        {"--start-drive AB", "--start-drive needs a drive letter"},
        {"--start-drive Q --headless", "start drive Q: is not mapped"},
        {"--scale 0", "--scale needs"},
        {"--scale=two", "--scale needs"},
        {"--scaling blurry", "--scaling needs sharp or nearest"},
        {"--scaling", "--scaling needs a value"},
        {"--drive A=/tmp --drive A=/no/such/folder --headless", "/no/such/folder: no such file or folder"},
        {"--fault A:open:1", "--fault needs"},
        {"--fault A:zap:1:2", "--fault needs"},
        {"--fault A:read:1:256", "--fault needs"},
        {"--drive-capacity A=-1", "--drive-capacity needs"},
        {"--free-space A=1,2", "--free-space needs"},
        {"--free-space A=1,2,70000", "--free-space needs"},
        {"--memory lots", "--memory needs"},
        {"--headless=yes", "--headless takes no value"},
        {"--keys k.txt", "--keys needs --headless"},
        {"--headless --keys /no/such/script", "cannot read the key script"},
        {"--headless --keys /tmp", "cannot read the key script"},  // a folder is no script
        {"--headless --screenshot-dir /no/such/folder", "is not a folder"},
    };
    for (const auto& c : cases) {
        std::string output;
        EXPECT_EQ(run_command_output(program() + " " + c.args + " </dev/null", &output), 2) << c.args;
        EXPECT_NE(output.find(c.message), std::string::npos) << c.args << ": " << output;
        EXPECT_EQ(output.find("drives:"), std::string::npos) << c.args << ": the machine must not start";
    }
}

// A key script without end (a device, or a pipe that never ends) is read no further than
// 1 MB: under a limit of 1 GB of address space it is refused with its reason, and the
// machine does not start.
TEST(HostOptions, RefusesAnEndlessKeyScript) {
    std::string output;
    EXPECT_EQ(run_with_memory_limit(1 << 20, program() + " --headless --keys /dev/zero </dev/null", &output), 2)
        << output;
    EXPECT_NE(output.find("key script /dev/zero: longer than 1048576 bytes"), std::string::npos) << output;
    EXPECT_EQ(output.find("drives:"), std::string::npos) << output;
}

TEST(HostOptions, HelpAndVersionEndWithStatus0) {
    std::string output;
    EXPECT_EQ(run_command_output(program() + " --help", &output), 0);
    EXPECT_NE(output.find("--drive X=PATH"), std::string::npos);
    EXPECT_NE(output.find("wait=N"), std::string::npos);
    EXPECT_EQ(run_command_output(program() + " --version", &output), 0);
    EXPECT_NE(output.find("install_vga 1.0"), std::string::npos);
}

TEST(HostOptions, TheMappingIsPrintedAndTheDefaultsNeedNoOptions) {
    std::string a = form_folder("front-map-a");
    std::string home = make_temp_dir("front-home");
    write_file(a + "/keys.txt", "F3");
    std::string output;
    // A: and the start drive are the current folder; C: is created under the home folder.
    int status = run_command_output("cd " + a + " && HOME=" + home + " " + program() +
                                        " --headless --keys keys.txt </dev/null", &output);
    EXPECT_EQ(status, 0) << output;
    std::string c = home + "/.local/share/floppy-installer/C";
    EXPECT_NE(output.find("drives: A: = " + a + ", C: = " + c + "; start drive A:\n"), std::string::npos) << output;
    EXPECT_TRUE(file_exists(c));

    // Options replace the defaults; --start-drive picks the folder of the form file. A
    // current folder with no disk in it leaves A: an empty floppy drive.
    std::string d = make_temp_dir("front-map-d");
    status = run_command_output("cd " + d + " && " + program() + " --headless --keys " + a + "/keys.txt --drive c=" +
                                    d + " --drive=D=" + a + " --start-drive D: </dev/null",
                                &output);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("drives: C: = " + d + ", D: = " + a + "; start drive D:\n"),
              std::string::npos) << output;

    // Repeated for one letter: the drive's media, listed in the order given.
    std::string e = make_temp_dir("front-map-e");
    status = run_command_output("cd " + d + " && " + program() + " --headless --keys " + a + "/keys.txt --drive A=" +
                                    a + " --drive C=" + d + " --drive a=" + e + " --drive A=" + d + " </dev/null",
                                &output);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("drives: A: = " + a + " + " + e + " + " + d + ", C: = " + d + "; start drive A:\n"),
              std::string::npos) << output;
}

TEST(HostOptions, HeadlessRunsEndWithTheExitLineOrStatus3) {
    std::string dir = form_folder("front-end");
    int status = 0;
    std::string output = headless_run(dir, "wait=30 shot=form Down F3", "", &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("headless: exit code 0, video mode 0x03\n"), std::string::npos) << output;
    Image shot;
    ASSERT_TRUE(load_png(dir + "/form.png", &shot));
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 400);

    // The script runs out at the form, where the program waits for keys forever.
    output = headless_run(dir, "Down \"ab\"", "", &status);
    EXPECT_EQ(status, 3) << output;
    EXPECT_NE(output.find("key script is used up"), std::string::npos) << output;
    EXPECT_EQ(output.find("headless: exit code"), std::string::npos) << output;

    // A malformed script stops the run before the machine starts.
    output = headless_run(dir, "Down\nF1 Frobnicate", "", &status);
    EXPECT_EQ(status, 2) << output;
    EXPECT_NE(output.find("line 2: unknown key: Frobnicate"), std::string::npos) << output;
    EXPECT_EQ(output.find("drives:"), std::string::npos) << output;
}

TEST(HostOptions, ShotsGoToTheScreenshotFolderAndRunsRepeatExactly) {
    std::string dir = form_folder("front-shotdir");
    std::string shots = make_temp_dir("front-shotdir-out");
    int status = 0;
    const char* keys = "wait=20 Down \"xy\" Left shot=one wait=5 shot=two F3";
    std::string output = headless_run(dir, keys, "--screenshot-dir " + shots, &status);
    EXPECT_EQ(status, 0) << output;
    std::string first_one = read_file(shots + "/one.png"), first_two = read_file(shots + "/two.png");
    EXPECT_FALSE(first_one.empty());
    EXPECT_FALSE(file_exists(dir + "/one.png"));
    output = headless_run(dir, keys, "--screenshot-dir " + shots, &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(read_file(shots + "/one.png"), first_one);
    EXPECT_EQ(read_file(shots + "/two.png"), first_two);
}

uint8_t critical_code = 0xFF;
int remember_and_ignore(uint16_t, uint8_t code) {
    critical_code = code;
    return 0;
}

TEST(HostOptions, TestOptionsSetTheMachineUp) {
    std::string a = form_folder("front-plumbing-a");
    std::string c = make_temp_dir("front-plumbing-c");
    std::string args[] = {"install_vga", "--headless", "--drive", "A=" + a, "--drive=C=" + c, "--start-drive", "c",
                          "--free-space", "C=100,512,4", "--memory", "0x20000", "--drive-capacity", "C=10",
                          "--fault", "A:open:1:2"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(&arg[0]);
    testing::internal::CaptureStderr();
    EXPECT_EQ(host_start(int(argv.size()), argv.data()), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("start drive C:"), std::string::npos);

    EXPECT_EQ(host_current_drive(), 'C');
    DosFreeSpace space{};
    EXPECT_EQ(dos_free_space(3, &space), 0);
    EXPECT_EQ(space.available_clusters, 100);
    EXPECT_EQ(space.bytes_per_sector, 512);
    EXPECT_EQ(space.sectors_per_cluster, 4);
    EXPECT_EQ(host_memory_free(), 0x20000u);

    // The capped drive takes 10 bytes of a 100-byte write.
    uint16_t out = dos_create_file("C:BIG.DAT");
    ASSERT_NE(out, 0);
    std::string data(100, 'x');
    EXPECT_EQ(dos_write_file(out, data.data(), 100), 10);
    dos_close_file(out);

    // The first open on A: fails with "not ready", the next one works.
    dos_set_critical_error_handler(remember_and_ignore);
    EXPECT_EQ(dos_open_file("A:INSTALL.FRM"), 0);
    EXPECT_EQ(critical_code, 2);
    uint16_t form = dos_open_file("A:INSTALL.FRM");
    EXPECT_NE(form, 0);
    dos_close_file(form);
    dos_set_critical_error_handler(nullptr);
    host_clear_faults();
}

}  // namespace

// The parse-only entry gives host_start's verdict on the options' form and acts on none:
// a folder that does not exist is no fault of form, and nothing is created or mapped.
TEST(HostOptions, ParsingAloneJudgesTheFormAndTouchesNothing) {
    const struct { std::vector<std::string> args; int status; } cases[] = {
        {{"--headless", "--drive", "A=/no/such/folder", "--start-drive", "q", "--keys", "/no/such/script"}, -1},
        {{"--scale=3", "--fullscreen", "--fault", "c:write:2:0", "--memory", "0x100"}, -1},
        {{"--version"}, 0},
        {{"--scale", "17"}, 2},
        {{"--keys", "k.txt"}, 2},
        {{"--drive"}, 2},
        {{"LEFTOVER"}, -1},  // a disk of the start drive, looked at only when it is mapped
    };
    host_start_headless();
    std::string home = make_temp_dir("front-parse-home");
    std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home.c_str(), 1);
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "install_vga");
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(&arg[0]);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(host_parse_options(int(argv.size()), argv.data()), c.status) << args[1];
        testing::internal::GetCapturedStdout();
        std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors.find("drives:"), std::string::npos) << args[1];
        EXPECT_EQ(std::string(host_path_of("A:\\")), "") << args[1] << ": no drive may be mapped";
    }
    setenv("HOME", old_home.c_str(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(home)) << "the default C: folder must not be made";
}
