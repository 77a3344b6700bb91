// How a run of the real program ends when the user or the host, not the closing key,
// ends it: a close request (the key script's close), a key script used up, and the
// signals SIGINT, SIGTERM, SIGHUP and SIGPIPE in the middle of the copy or the extraction,
// and while the disks are still read at start. Each end leaves the files the run finished
// and takes away those it was still writing.
#include "install/install_e2e.h"
#include "support/signal_run.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace install_e2e;

namespace {

enum Left { NO_FOLDER, NOTHING, INSTALLED };

// What is in the install folder: no folder (the run that made it installed nothing), an
// empty one (it was there before), or the set's files alone (no temp.arj), each byte for
// byte.
void expect_left(Left left, const std::string& dir, const std::string& what) {
    SCOPED_TRACE(what);
    if (left == NO_FOLDER) {
        EXPECT_FALSE(fs::exists(dir));
    } else if (left == NOTHING) {
        EXPECT_TRUE(fs::is_directory(dir) && fs::is_empty(dir));
    } else {
        expect_installed(demo_set() + "/files", dir);
    }
}

// The demo set's three images in A:. At each disk prompt the next key puts the disk in;
// the key after disk 3's is the closing message's; Esc at a disk prompt fails the
// installation. A close at the form ends at once; at a disk prompt it asks, answered by
// the next token; at the closing message (of success or failure) it is that message's
// key. A script used up ends the run as Quit does, with status 3. A folder that was
// there before the run (the answer y to the question about it) stays.
TEST(InstallEnding, CloseRequestsAndAUsedUpKeyScript) {
    const struct { const char* keys; int status; Left left; } cases[] = {
        {"close", 0, NO_FOLDER},
        {"F1 x x close", 0, INSTALLED},
        {"F1 Esc close", 1, NO_FOLDER},  // the failure text's closing message: ends as its key does
        {"F1 close Enter", 1, NO_FOLDER},
        {"F1 x close Enter", 1, NO_FOLDER},
        {"F1 close Esc x x x", 0, INSTALLED},
        {"F1 close Esc x x close", 0, INSTALLED},
        {"F1 close F3", 2, NO_FOLDER},
        {"F1 close", 3, NO_FOLDER},
        {"F1", 3, NO_FOLDER},
        {"F1 x x", 3, INSTALLED},
        {"F1 y close Enter", 1, NOTHING},
    };
    for (const auto& c : cases) {
        std::string target = make_temp_dir("ending_c");
        if (std::string(c.keys).find(" y ") != std::string::npos) fs::create_directory(target + "/VEXO");
        std::vector<std::string> options = demo_images_in_a();
        options.insert(options.end(), {"--drive", "C=" + target});
        InstallRun run = run_installer(bin_path("install_vga"), c.keys, options);
        EXPECT_EQ(run.status, c.status) << c.keys << "\n" << run.output;
        expect_left(c.left, target + "/VEXO", c.keys);
    }
}

// A set of one large file on one disk, so that the run is still copying or extracting
// when the signal comes: the signal is sent as soon as the file named is there.
TEST(InstallEnding, SignalsRemoveWhatTheRunWasWriting) {
    DiskSet set;
    ASSERT_TRUE(make_disk_set({{"R2.BIN", noise_data(40000000, 21), 0}}, 100000000, &set));
    ASSERT_EQ(set.count, 1);
    std::string program = patched_program("vga", set.archive_size, set.unpacked_size);
    const struct { int signal_number; const char* waited_for; int status; } cases[] = {
        {SIGTERM, "TEMP.ARJ", 143},
        {SIGINT, "TEMP.ARJ", 130},
        {SIGTERM, "R2.BIN", 143},
        {SIGINT, "R2.BIN", 130},
        {SIGHUP, "R2.BIN", 129},
        {SIGPIPE, "TEMP.ARJ", 141},  // standard error's reader gone (2>&1 | head)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal_number)) + " once " + c.waited_for + " is there");
        std::string dir = make_temp_dir("signal_run"), target = make_temp_dir("signal_c");
        ASSERT_TRUE(write_file(dir + "/keys.txt", "F1 x"));
        std::string written = target + "/VEXO/" + c.waited_for;
        SignalledRun run = run_until_signalled(
            {program, "--headless", "--keys", dir + "/keys.txt", "--drive", "A=" + set.disks, "--drive",
             "D=" + form_folder(), "--start-drive", "D", "--drive", "C=" + target},
            dir, c.signal_number, [&] { return fs::exists(written); });
        ASSERT_TRUE(run.caught) << "the run ended first, status " << run.status << "\n"
                                << read_file(dir + "/output.txt");
        EXPECT_EQ(run.status, c.status) << read_file(dir + "/output.txt");
        EXPECT_FALSE(fs::exists(target + "/VEXO")) << "the folder this run made stays";
    }
}

// Whether a process whose command line holds marker catches signal_number (its
// SigCgt mask in /proc).
bool catches(const std::string& marker, int signal_number) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (read_file(entry.path().string() + "/cmdline").find(marker) == std::string::npos) continue;
        std::ifstream status(entry.path().string() + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.compare(0, 7, "SigCgt:") == 0)
                return std::stoull(line.substr(7), nullptr, 16) >> (signal_number - 1) & 1;
    }
    return false;
}

// A ZIP of 80 large disk images takes the installer a while to read at start: a signal
// that comes as soon as the installer catches it finds it still reading them, and ends
// the run as any other end does (128 + the signal), with $TMPDIR as it was.
TEST(InstallEnding, SignalsWhileTheDisksAreReadEndTheRun) {
    std::string dir = make_temp_dir("signal_disks");
    ASSERT_EQ(run_command("cd " + shell_quoted(dir) + " && mkdir d && for i in $(seq 80); do "
                          "head -c 2949120 /dev/zero >d/disk$i.img; done && (cd d && zip -q -9 ../many.zip *.img) "
                          "&& rm -r d"),
              0);
    ASSERT_TRUE(write_file(dir + "/keys.txt", "F3"));
    for (int signal_number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal_number));
        std::string tmp = make_temp_dir("signal_disks_tmp");
        setenv("TMPDIR", tmp.c_str(), 1);
        SignalledRun run = run_until_signalled(
            {bin_path("install_vga"), "--headless", "--keys", dir + "/keys.txt", "--drive", "A=" + dir + "/many.zip"},
            dir, signal_number, [&] { return catches(dir + "/many.zip", signal_number); });
        unsetenv("TMPDIR");
        std::string output = read_file(dir + "/output.txt");
        ASSERT_TRUE(run.caught) << output;
        EXPECT_EQ(run.status, 128 + signal_number) << output;
        EXPECT_EQ(output.find("drives:"), std::string::npos) << "the disks were read before the signal";
        EXPECT_TRUE(fs::is_empty(tmp));
    }
}

}  // namespace
