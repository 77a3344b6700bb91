// The real window with the demo set on three disks, keys typed through the X server:
// Ctrl+F4 puts the next disk in A: and the title says which is in and names Ctrl+F4 at
// a disk prompt; a start without disks asks for them to be dropped; once the run has
// written a file, closing the window asks first (SDL's message box): Go on goes on,
// Quit removes the half-made temp.arj and ends with status 1; a failure's title says why.
#include "install/install_e2e.h"
#include "support/x_drop.h"
#include "support/x_window.h"

#include <chrono>
#include <thread>

using namespace install_e2e;

namespace {

// The help lines' English, which the title carries while the form waits.
const char HELP_TITLE[] = " - <\xE2\x86\x91\xE2\x86\x93\xE2\x86\x92\xE2\x86\x90> move, <F1> install, <F3> quit";

// The demo set with each disk in a folder of its own: DIR/disk1 (with the form file),
// DIR/disk2, DIR/disk3.
std::string disk_folders() {
    std::string dir = make_temp_dir("window-disks");
    for (int disk = 1; disk <= 3; ++disk) {
        std::string folder = dir + "/disk" + std::to_string(disk);
        fs::create_directories(folder);
        std::string name = "/SOURCE.00" + std::to_string(disk);  // as the images hold it
        fs::copy_file(demo_set() + "/disks" + name, folder + name);
    }
    fs::copy_file(demo_set() + "/disks/INSTALL.FRM", dir + "/disk1/INSTALL.FRM");
    return dir;
}

// Waits up to `seconds` until the file is at least size bytes and has stopped growing
// (the copy of a disk is done and its prompt shows).
bool wait_for_size(const std::string& path, long long size, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long long last = -1;
    while (std::chrono::steady_clock::now() < end) {
        std::error_code error;
        long long now = file_exists(path) ? (long long)fs::file_size(path, error) : -1;
        if (now >= size && now == last) return true;
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return false;
}

// The data of disks 1 to n on their way to temp.arj (the writes gathered but the last
// 64 KB may wait in the DOS layer while a prompt shows).
long long copied_by(const std::string& disks, int n) {
    long long total = 0;
    for (int disk = 1; disk <= n; ++disk)
        total += (long long)fs::file_size(disks + "/disk" + std::to_string(disk) + "/SOURCE.00" +
                                          std::to_string(disk)) - 16;
    return total - 65536;
}

// Every file of the set is there at its full size: the closing message shows.
bool wait_for_files(const std::string& files, const std::string& dir, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        bool all = true;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(files)) {
            std::string name = entry.path().filename().string();
            for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
            fs::path made = fs::path(dir) / name;
            if (!fs::exists(made) || fs::file_size(made, error) != entry.file_size()) all = false;
        }
        if (all) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return false;
}

struct WindowRun {
    std::string disks, target, window_id;
};

// install_vga in its window with A: holding the given disk folders in order.
WindowRun start_install(const XDisplay& x, const std::string& disks, const std::vector<int>& in_a) {
    WindowRun run{disks, disks + "/C", ""};
    fs::create_directories(run.target);
    std::string args = "--drive C=" + run.target;
    for (int disk : in_a) args += " --drive A=" + disks + "/disk" + std::to_string(disk);
    run.window_id = start_window(x, disks, bin_path("install_vga"), args);
    // The form fades in before it takes keys.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return run;
}

std::string status_of(const WindowRun& run, double seconds) {
    return wait_for_file(run.disks + "/window.status", seconds);
}

TEST(WindowDisks, CtrlF4ChangesTheDiskGoOnKeepsTheInstallGoingAndAClosingAtTheEndFinishes) {
    std::string disks = disk_folders();
    XDisplay x(disks);
    if (x.name().empty()) GTEST_SKIP() << "Xvfb could not start: " << read_file(disks + "/xvfb.log");
    if (!x.runs_openbox()) GTEST_SKIP() << "closes the window through openbox's Alt+F4, on an Xvfb of its own";
    WindowRun run = start_install(x, disks, {1, 2, 3});
    ASSERT_FALSE(run.window_id.empty()) << read_file(disks + "/window.err");
    std::string err = read_file(disks + "/window.err");
    EXPECT_NE(err.find("A: = " + disks + "/disk1 + " + disks + "/disk2 + " + disks + "/disk3"), std::string::npos)
        << err;
    // The form waits: the title carries the help lines' English.
    EXPECT_EQ(window_title(x, run.window_id), "install_vga - A: disk1 (1 of 3)" + std::string(HELP_TITLE));
    std::string temp = run.target + "/VEXO/TEMP.ARJ";

    ASSERT_TRUE(press_key(x, run.window_id, "F1"));
    ASSERT_TRUE(wait_for_size(temp, copied_by(disks, 1), 20)) << read_file(disks + "/window.err");
    // At the prompt for disk 2, temp.arj is still being written: closing asks, and Go on
    // goes on.
    ASSERT_TRUE(close_window(x, run.window_id));
    std::string box = find_message_box(x, "install_vga", 10);
    ASSERT_FALSE(box.empty()) << "no question when the window was closed";
    ASSERT_EQ(run_command(x.with("xdotool key --window " + box + " Escape")), 0);
    EXPECT_EQ(status_of(run, 2), "") << "Go on ended the program";
    EXPECT_EQ(find_message_box(x, "install_vga", 0.1), "");
    EXPECT_TRUE(file_exists(temp));
    for (int disk = 2; disk <= 3; ++disk) {
        // At the prompt for the next disk: it goes in, and the title says so, followed
        // by the prompt in English and how to change the disk.
        ASSERT_TRUE(press_key(x, run.window_id, "ctrl+F4"));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(window_title(x, run.window_id),
                  "install_vga - A: disk" + std::to_string(disk) + " (" + std::to_string(disk) + " of 3) - Insert disk " +
                      std::to_string(disk) + " in A: and press any key to go on (Esc stops) - Ctrl+F4: next disk");
        ASSERT_TRUE(press_key(x, run.window_id, "Return"));
        if (disk < 3) {
            ASSERT_TRUE(wait_for_size(temp, copied_by(disks, disk), 20));
        }
    }
    ASSERT_TRUE(wait_for_files(demo_set() + "/files", run.target + "/VEXO", 30)) << read_file(disks + "/window.err");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(window_title(x, run.window_id),
              "install_vga - A: disk3 (3 of 3) - Installation complete. Sound cards may fail under QEMM: use "
              "EMM386.EXE with 128K EMS. - installed: " +
                  run.target + "/VEXO");

    // At the closing message the installation is done: closing ends it as the closing
    // message's key does, with no quit question: temp.arj deleted, the questions after a
    // finished installation (answered no), status 0.
    ASSERT_TRUE(close_window(x, run.window_id));
    EXPECT_GE(answer_message_boxes(x, "install_vga", "Escape", 10), 1) << "no question after the installation";
    EXPECT_EQ(status_of(run, 20), "0") << read_file(disks + "/window.err");
    expect_installed(demo_set() + "/files", run.target + "/VEXO");
}

TEST(WindowDisks, QuitAtADiskPromptRemovesTempArjAndEndsWith1) {
    std::string disks = disk_folders();
    XDisplay x(disks);
    if (x.name().empty()) GTEST_SKIP() << "Xvfb could not start: " << read_file(disks + "/xvfb.log");
    if (!x.runs_openbox()) GTEST_SKIP() << "closes the window through openbox's Alt+F4, on an Xvfb of its own";
    // A drive with one disk: no disks in the title, and no disk 2 to go on with.
    WindowRun run = start_install(x, disks, {1});
    ASSERT_FALSE(run.window_id.empty()) << read_file(disks + "/window.err");
    EXPECT_EQ(window_title(x, run.window_id), "install_vga" + std::string(HELP_TITLE));
    std::string temp = run.target + "/VEXO/TEMP.ARJ";
    ASSERT_TRUE(press_key(x, run.window_id, "F1"));
    ASSERT_TRUE(wait_for_size(temp, copied_by(disks, 1), 20)) << read_file(disks + "/window.err");

    ASSERT_TRUE(close_window(x, run.window_id));
    std::string box = find_message_box(x, "install_vga", 10);
    ASSERT_FALSE(box.empty()) << "no question when the window was closed";
    ASSERT_EQ(run_command(x.with("xdotool key --window " + box + " Return")), 0);
    EXPECT_EQ(status_of(run, 10), "1") << read_file(disks + "/window.err");
    EXPECT_FALSE(file_exists(temp));
    EXPECT_FALSE(file_exists(run.target + "/VEXO"));  // made by this run, and left empty
}

// The desktop action's English screen: Esc at a disk prompt ends the installation, and the
// title says why, where the Big5 text says "crc error" whatever happened.
TEST(WindowDisks, TheTitleOfAFailureNamesItsCause) {
    std::string disks = disk_folders();
    XDisplay x(disks);
    if (x.name().empty()) GTEST_SKIP() << "Xvfb could not start: " << read_file(disks + "/xvfb.log");
    WindowRun run{disks, disks + "/C", ""};
    fs::create_directories(run.target);
    run.window_id = start_window(x, disks, bin_path("install_vga"),
                                 "--english --drive C=" + run.target + " --drive A=" + disks + "/disk1");
    ASSERT_FALSE(run.window_id.empty()) << read_file(disks + "/window.err");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(press_key(x, run.window_id, "F1"));
    ASSERT_TRUE(wait_for_size(run.target + "/VEXO/TEMP.ARJ", copied_by(disks, 1), 20))
        << read_file(disks + "/window.err");
    ASSERT_TRUE(press_key(x, run.window_id, "Escape"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(window_title(x, run.window_id), "install_vga - Stopped: you pressed Esc. The installer ends.");
    ASSERT_TRUE(press_key(x, run.window_id, "Return"));
    EXPECT_EQ(status_of(run, 10), "1") << read_file(disks + "/window.err");
}

// Started as from the desktop's menu, in a folder with no disk in it: the window asks for
// the game's disks, on the picture and in its title, in Chinese and English. A folder of
// images dropped on it puts its first disk in and the form starts as if that disk had
// been in from the start: the same picture as a start with it, and the install runs.
TEST(WindowDisks, AStartWithoutADiskAsksForThemAndADropStartsTheForm) {
    std::string dir = make_temp_dir("window-no-disk");
    std::string vexo = dir + "/vexo";
    fs::create_directories(vexo);
    for (int disk = 1; disk <= 3; ++disk) {
        std::string name = "/disk" + std::to_string(disk) + ".img";
        fs::copy_file(demo_set() + "/A" + name, vexo + name);
    }
    std::string target = dir + "/C";
    fs::create_directories(target);
    XDisplay x(dir);
    if (x.name().empty() || !x.runs_openbox()) GTEST_SKIP() << "needs an Xvfb of its own with openbox";
    std::string window_id = start_window(x, dir, bin_path("install_vga"), "--drive C=" + target);
    ASSERT_FALSE(window_id.empty()) << read_file(dir + "/window.err");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(window_title(x, window_id), "install_vga - Drop the game's disk images, ZIP file or folder here");
    std::string err = read_file(dir + "/window.err");
    EXPECT_NE(err.find("screen: \xE8\xAB\x8B\xE5\xB0\x87"), std::string::npos) << err;  // 請將
    EXPECT_NE(err.find("(Drop the game's disk images, ZIP file or folder here)"), std::string::npos) << err;
    Image request;
    ASSERT_TRUE(grab_window(x, window_id, dir + "/request.png", &request));
    size_t lit = 0;
    for (size_t i = 0; i < request.rgb.size(); i += 3) lit += request.rgb[i] > 128;
    EXPECT_GT(lit, 1000u) << "the request is not drawn";
    ASSERT_TRUE(press_key(x, window_id, "F1"));  // keys before the disk do nothing

    ASSERT_TRUE(drop_files(x, window_id, {vexo})) << read_file(dir + "/window.err");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(window_title(x, window_id),
              "install_vga - A: disk1.img (1 of 3) - <\xE2\x86\x91\xE2\x86\x93\xE2\x86\x92\xE2\x86\x90> move, "
              "<F1> install, <F3> quit");
    err = read_file(dir + "/window.err");
    EXPECT_NE(err.find("disk change: A: disk1.img (1 of 3) put in\n"), std::string::npos) << err;
    EXPECT_NE(err.find("(<F1> install)"), std::string::npos) << err;
    EXPECT_EQ(err.find("Insert disk"), std::string::npos) << "the F1 before the drop started the install: " << err;

    ASSERT_TRUE(press_key(x, window_id, "F1"));
    for (int disk = 2; disk <= 3; ++disk) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ASSERT_TRUE(press_key(x, window_id, "Return"));
    }
    ASSERT_TRUE(wait_for_files(demo_set() + "/files", target + "/VEXO", 30)) << read_file(dir + "/window.err");
    ASSERT_TRUE(press_key(x, window_id, "Return"));
    EXPECT_GE(answer_message_boxes(x, "install_vga", "Escape", 10), 1) << "no question after the installation";
    EXPECT_EQ(wait_for_file(dir + "/window.status", 20), "0") << read_file(dir + "/window.err");
    expect_installed(demo_set() + "/files", target + "/VEXO");
}

// With disks changed only by hand, "Wrong disk!" asks for the right one and the title
// still says how to give it. A SIGTERM while the close question is open ends the
// program with the question's box (SDL shows it from a child process) and takes the
// half-made temp.arj away.
TEST(WindowDisks, WrongDiskKeepsTheCtrlF4HintAndASignalAtTheCloseQuestionEndsItsBoxToo) {
    std::string disks = disk_folders();
    XDisplay x(disks);
    if (x.name().empty() || !x.runs_openbox()) GTEST_SKIP() << "needs an Xvfb of its own with openbox";
    std::string target = disks + "/C";
    fs::create_directories(target);
    std::string window_id = start_window(x, disks, bin_path("install_vga"),
                                         "--no-auto-swap --drive C=" + target + " --drive A=" + disks +
                                             "/disk1 --drive A=" + disks + "/disk2");
    ASSERT_FALSE(window_id.empty()) << read_file(disks + "/window.err");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::string temp = target + "/VEXO/TEMP.ARJ";
    ASSERT_TRUE(press_key(x, window_id, "F1"));
    ASSERT_TRUE(wait_for_size(temp, copied_by(disks, 1), 20)) << read_file(disks + "/window.err");
    ASSERT_TRUE(press_key(x, window_id, "Return"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(window_title(x, window_id),
              "install_vga - A: disk1 (1 of 2) - Wrong disk! Insert disk 2 in A: and press any key to go on (Esc stops) - "
              "Ctrl+F4: next disk");

    std::string pid;
    ASSERT_EQ(run_command_output(x.with("xdotool getwindowpid " + window_id), &pid), 0) << pid;
    ASSERT_TRUE(close_window(x, window_id));
    ASSERT_FALSE(find_message_box(x, "install_vga", 10).empty()) << "no question when the window was closed";
    ASSERT_EQ(run_command("kill -TERM " + trim(pid)), 0);
    EXPECT_EQ(wait_for_file(disks + "/window.status", 10), "143") << read_file(disks + "/window.err");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(find_message_box(x, "install_vga", 0.5), "") << "the question's box outlived the program";
    EXPECT_FALSE(file_exists(temp));
}

// Files dropped on the window at a disk prompt go into the drive asked for, the first
// one in, and the title says so; the install goes on from them.
TEST(WindowDisks, DisksDroppedOnTheWindowGoIntoTheDriveAskedFor) {
    std::string disks = disk_folders();
    XDisplay x(disks);
    if (x.name().empty() || !x.runs_openbox()) GTEST_SKIP() << "needs an Xvfb of its own with openbox";
    WindowRun run = start_install(x, disks, {1});
    ASSERT_FALSE(run.window_id.empty()) << read_file(disks + "/window.err");
    std::string temp = run.target + "/VEXO/TEMP.ARJ";
    ASSERT_TRUE(press_key(x, run.window_id, "F1"));
    ASSERT_TRUE(wait_for_size(temp, copied_by(disks, 1), 20)) << read_file(disks + "/window.err");
    ASSERT_TRUE(drop_files(x, run.window_id, {disks + "/disk2", disks + "/disk3"})) << read_file(disks + "/window.err");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(window_title(x, run.window_id),
              "install_vga - A: disk2 (2 of 3) - Insert disk 2 in A: and press any key to go on (Esc stops) - "
              "Ctrl+F4: next disk");
    for (int disk = 2; disk <= 3; ++disk) {
        ASSERT_TRUE(press_key(x, run.window_id, "Return"));
        ASSERT_TRUE(wait_for_size(temp, copied_by(disks, disk), 20)) << read_file(disks + "/window.err");
    }
    ASSERT_TRUE(wait_for_files(demo_set() + "/files", run.target + "/VEXO", 30)) << read_file(disks + "/window.err");
    ASSERT_TRUE(press_key(x, run.window_id, "Return"));
    EXPECT_GE(answer_message_boxes(x, "install_vga", "Escape", 10), 1) << "no question after the installation";
    EXPECT_EQ(status_of(run, 20), "0") << read_file(disks + "/window.err");
    expect_installed(demo_set() + "/files", run.target + "/VEXO");
}

// A loop device attached for a test, detached at its end.
struct LoopDevice {
    std::string path;
    ~LoopDevice() {
        if (!path.empty()) run_command("losetup -d " + path + " 2>/dev/null");
    }
};

// A loop device as A:, the disks changed as on a floppy drive: at each disk prompt the
// program holds nothing open on the device, so it is detached and the next disk attached
// to the same device; a key, and the install goes on and is exact. A key while the device
// is detached finds a drive that is not ready, not a sector that is missing.
TEST(WindowDisks, ALoopDeviceIsLetGoAtEachDiskPrompt) {
    std::string disks = disk_folders();
    LoopDevice device;
    if (run_command_output("losetup -f --show " + demo_set() + "/A/disk1.img 2>&1", &device.path) != 0)
        GTEST_SKIP() << "loop devices are not permitted here: " << device.path;
    device.path = trim(device.path);
    XDisplay x(disks);
    if (x.name().empty() || !x.runs_openbox()) GTEST_SKIP() << "needs an Xvfb of its own with openbox";
    WindowRun run{disks, disks + "/C", ""};
    fs::create_directories(run.target);
    run.window_id = start_window(x, disks, bin_path("install_vga"), "--drive C=" + run.target + " --drive A=" + device.path);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_FALSE(run.window_id.empty()) << read_file(disks + "/window.err");
    std::string temp = run.target + "/VEXO/TEMP.ARJ";
    ASSERT_TRUE(press_key(x, run.window_id, "F1"));
    for (int disk = 2; disk <= 3; ++disk) {
        ASSERT_TRUE(wait_for_size(temp, copied_by(disks, disk - 1), 20)) << read_file(disks + "/window.err");
        EXPECT_EQ(run_command("losetup -d " + device.path), 0);
        if (disk == 2) {
            ASSERT_TRUE(press_key(x, run.window_id, "Return"));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            EXPECT_NE(window_title(x, run.window_id).find("Drive A: is not ready. a) abort r) retry"), std::string::npos)
                << window_title(x, run.window_id);
        }
        // Attaching again fails while anything holds the device open.
        ASSERT_EQ(run_command("losetup " + device.path + " " + demo_set() + "/A/disk" + std::to_string(disk) + ".img"), 0)
            << read_file(disks + "/window.err");
        ASSERT_TRUE(press_key(x, run.window_id, disk == 2 ? "r" : "Return"));
    }
    ASSERT_TRUE(wait_for_files(demo_set() + "/files", run.target + "/VEXO", 30)) << read_file(disks + "/window.err");
    ASSERT_TRUE(press_key(x, run.window_id, "Return"));
    EXPECT_GE(answer_message_boxes(x, "install_vga", "Escape", 10), 1) << "no question after the installation";
    EXPECT_EQ(status_of(run, 20), "0") << read_file(disks + "/window.err");
    expect_installed(demo_set() + "/files", run.target + "/VEXO");
}

}  // namespace
