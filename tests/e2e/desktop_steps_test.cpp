// After a finished installation: the game's folder opened in the file manager through
// the real xdg-open, and a menu entry that plays the game in DOSBox, checked by
// desktop-file-validate and started by gio as a desktop's menu starts it. Both asked in
// the window, or done by --open-folder and --add-launcher; --remove-launcher takes the
// entry away. The file manager and DOSBox are stood in for by small programs that write
// down the arguments they were given; the paths hold blanks and quotes, which no shell
// may reinterpret on the way.
#include "install/install_e2e.h"
#include "support/x_window.h"

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace install_e2e;

namespace {

struct Desktop {
    std::string dir, drive_c, game, applications, env;
};

// A home for the run: XDG folders whose file manager for folders, and a dosbox on PATH,
// write their arguments one a line into dir/opened and dir/dosbox.
Desktop make_desktop(const XDisplay& x) {
    Desktop d;
    d.dir = make_temp_dir("desktop_steps");
    d.drive_c = d.dir + "/my games 'n \"more\"/C";
    d.game = d.drive_c + "/VEXO";
    d.applications = d.dir + "/data/applications";
    fs::create_directories(d.drive_c);
    fs::create_directories(d.applications);
    fs::create_directories(d.dir + "/bin");
    fs::create_directories(d.dir + "/config");
    for (const char* name : {"record-open", "dosbox"}) {
        std::string path = d.dir + "/bin/" + name;
        write_file(path, std::string("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$RECORD_DIR/") +
                             (name[0] == 'r' ? "opened" : "dosbox") + "\"\n");
        fs::permissions(path, fs::perms::owner_all);
    }
    write_file(d.applications + "/folders.desktop", "[Desktop Entry]\nType=Application\nName=Folders\nExec=" +
                                                        d.dir + "/bin/record-open %f\nMimeType=inode/directory;\n");
    write_file(d.dir + "/config/mimeapps.list", "[Default Applications]\ninode/directory=folders.desktop\n");
    d.env = x.with("PATH=" + shell_quoted(d.dir + "/bin") + ":\"$PATH\" XDG_DATA_HOME=" +
                   shell_quoted(d.dir + "/data") + " XDG_CONFIG_HOME=" + shell_quoted(d.dir + "/config") +
                   " RECORD_DIR=" + shell_quoted(d.dir) + " ");
    return d;
}

std::string entry_of(const Desktop& d) { return d.applications + "/floppy-installer-game-VEXO.desktop"; }

std::vector<std::string> lines_of(const std::string& path) {
    std::vector<std::string> lines;
    std::string text = read_file(path), line;
    for (char c : text) {
        if (c != '\n') line += c;
        else lines.push_back(line), line.clear();
    }
    return lines;
}

// Waits up to seconds for a file to be there.
bool wait_for_path(const std::string& path, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!file_exists(path)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return true;
}

// The entry is valid, and a desktop's launcher starts dosbox with the install drive's
// folder as C:, the game's folder current and its one program started.
void expect_launcher(const Desktop& d, const std::vector<std::string>& dosbox_argv) {
    std::string output;
    EXPECT_EQ(run_command_output("desktop-file-validate " + shell_quoted(entry_of(d)), &output), 0) << output;
    ASSERT_EQ(run_command_output(d.env + "gio launch " + shell_quoted(entry_of(d)), &output), 0) << output;
    ASSERT_TRUE(wait_for_path(d.dir + "/dosbox", 10)) << read_file(entry_of(d));
    EXPECT_EQ(lines_of(d.dir + "/dosbox"), dosbox_argv) << read_file(entry_of(d));
}

TEST(DesktopSteps, TheOptionsOpenTheFolderAndAddAMenuEntryThatPlaysTheGame) {
    DiskSet set;
    ASSERT_TRUE(make_disk_set({{"GAME.EXE", noise_data(30000, 3), 1}, {"LEVELS.DAT", text_data(20000, 4), 4}},
                              1457664, &set));
    std::string program = patched_program("vga", set.archive_size, set.unpacked_size);
    XDisplay x(make_temp_dir("desktop_steps_x"));
    if (x.name().empty()) GTEST_SKIP() << "xdg-open opens folders only with a display";
    Desktop d = make_desktop(x);
    write_file(d.dir + "/keys", "F1 x");
    std::string run = d.env + shell_quoted(program) + " --headless --keys " + shell_quoted(d.dir + "/keys") +
                      " --drive A=" + shell_quoted(set.disks) + " --drive D=" + shell_quoted(form_folder()) +
                      " --start-drive D --drive C=" + shell_quoted(d.drive_c) + " </dev/null";
    std::string output;
    ASSERT_EQ(run_command_output(run + " --open-folder --add-launcher", &output), 0) << output;
    EXPECT_NE(output.find("menu entry: " + entry_of(d) + "\n"), std::string::npos) << output;
    EXPECT_NE(output.find("installed: " + d.game + "\n"), std::string::npos) << output;
    ASSERT_TRUE(wait_for_path(d.dir + "/opened", 10)) << output;
    EXPECT_EQ(lines_of(d.dir + "/opened"), std::vector<std::string>{d.game});
    expect_launcher(d, {d.drive_c, "-c", "cd \\VEXO", "-c", "GAME.EXE"});

    ASSERT_EQ(run_command_output(d.env + shell_quoted(program) + " --remove-launcher", &output), 0) << output;
    EXPECT_NE(output.find("removed: " + entry_of(d) + "\n"), std::string::npos) << output;
    EXPECT_FALSE(file_exists(entry_of(d)));

    // A run that installed nothing opens nothing and adds no entry.
    fs::remove(d.dir + "/opened");
    fs::remove_all(d.game);
    write_file(d.dir + "/keys", "F3");
    run_command_output(run + " --open-folder --add-launcher", &output);
    EXPECT_FALSE(file_exists(entry_of(d))) << output;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(file_exists(d.dir + "/opened")) << output;
}

// In the window, after the closing message's key: the title and the last line say where
// the game is; the window asks whether to open the folder (yes: it opens) and whether to
// add the menu entry (no: none is added), then ends with status 0.
TEST(DesktopSteps, TheWindowAsksAfterTheClosingMessage) {
    XDisplay x(make_temp_dir("desktop_steps_window"));
    if (x.name().empty() || !x.runs_openbox()) GTEST_SKIP() << "needs an Xvfb of its own with openbox";
    Desktop d = make_desktop(x);
    std::string args = "--drive " + shell_quoted("C=" + d.drive_c);
    for (int disk = 1; disk <= 3; ++disk) args += " --drive A=" + demo_set() + "/A/disk" + std::to_string(disk) + ".img";
    // The window's program gets the desktop's folders from this process's environment.
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", (d.dir + "/bin:" + path).c_str(), 1);
    setenv("XDG_DATA_HOME", (d.dir + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (d.dir + "/config").c_str(), 1);
    setenv("RECORD_DIR", d.dir.c_str(), 1);
    std::string window_id = start_window(x, d.dir, bin_path("install_vga"), args);
    setenv("PATH", path.c_str(), 1);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "RECORD_DIR"}) unsetenv(name);
    ASSERT_FALSE(window_id.empty()) << read_file(d.dir + "/window.err");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    for (const char* key : {"F1", "Return", "Return"}) {
        ASSERT_TRUE(press_key(x, window_id, key));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    EXPECT_NE(window_title(x, window_id).find(" - installed: " + d.game), std::string::npos)
        << window_title(x, window_id);
    ASSERT_TRUE(press_key(x, window_id, "Return"));  // the closing message's key
    std::string box = find_message_box(x, "install_vga", 10);
    ASSERT_FALSE(box.empty()) << "no question about the folder: " << read_file(d.dir + "/window.err");
    ASSERT_EQ(run_command(x.with("xdotool key --window " + box + " Return")), 0);
    ASSERT_TRUE(wait_for_path(d.dir + "/opened", 10)) << read_file(d.dir + "/window.err");
    EXPECT_EQ(lines_of(d.dir + "/opened"), std::vector<std::string>{d.game});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    box = find_message_box(x, "install_vga", 10);
    ASSERT_FALSE(box.empty()) << "no question about the menu entry: " << read_file(d.dir + "/window.err");
    ASSERT_EQ(run_command(x.with("xdotool key --window " + box + " Escape")), 0);
    EXPECT_EQ(wait_for_file(d.dir + "/window.status", 20), "0") << read_file(d.dir + "/window.err");
    EXPECT_FALSE(file_exists(entry_of(d)));
    std::string err = read_file(d.dir + "/window.err");
    EXPECT_EQ(err.substr(err.rfind("installed: ")), "installed: " + d.game + "\n") << err;
}

}  // namespace
