// The real SDL2 window under an X server: it starts, takes keys sent with xdotool, and
// shows the same pixels as a headless screenshot of the same moment, scaled to 4:3; Alt+Enter
// toggles full screen; F3 ends the program with status 0.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int ROWS = 400;   // install_vga
constexpr int SCALE = 2;    // the window is 1280 x 960
constexpr int FIELD1_Y = 321, FIELD_ROWS = 16;

std::string trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// Waits up to `seconds` for a file to hold something.
std::string wait_for_file(const std::string& path, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::string text = trim(read_file(path));
        if (!text.empty()) return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
}

// An X display for the test: the one in DISPLAY, else an Xvfb of our own on a free display.
class XDisplay {
public:
    explicit XDisplay(const std::string& dir) {
        const char* display = std::getenv("DISPLAY");
        if (display && *display) {
            name_ = display;
            return;
        }
        run_command("Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>" + dir + "/display 2>" + dir +
                    "/xvfb.log & echo $! >" + dir + "/xvfb.pid");
        pid_ = wait_for_file(dir + "/xvfb.pid", 5);
        std::string number = wait_for_file(dir + "/display", 10);
        if (number.empty()) return;
        name_ = ":" + number;
        // A window manager, for full screen.
        run_command(with("openbox --sm-disable") + " >" + dir + "/openbox.log 2>&1 & echo $! >" + dir + "/openbox.pid");
        wm_pid_ = wait_for_file(dir + "/openbox.pid", 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ~XDisplay() {
        if (!wm_pid_.empty()) run_command("kill " + wm_pid_ + " 2>/dev/null");
        if (!pid_.empty()) run_command("kill " + pid_ + " 2>/dev/null");
    }
    const std::string& name() const { return name_; }
    int runs_openbox() const { return !wm_pid_.empty(); }
    // A command line run with this display.
    std::string with(const std::string& command) const { return "DISPLAY=" + name_ + " " + command; }

private:
    std::string name_;
    std::string pid_;
    std::string wm_pid_;
};

// Starts install_vga in its window in dir (its exit status goes to window.status), with
// env's variables set, and gives the X id of the window, "" when none appeared.
std::string start_window(const XDisplay& x, const std::string& dir, int scale, const std::string& env = "") {
    run_command("cd " + dir + " && (" + env + " " + x.with(bin_path("install_vga")) + " --drive C=" + dir + " --scale " +
                std::to_string(scale) + " </dev/null >window.out 2>window.err; echo $? >window.status) &");
    // The search is repeated: the program may replace its first window by another (when it
    // picks its renderer), and xdotool gives up when a window goes away under it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string found;
    while (run_command_output(x.with("timeout 20 xdotool search --sync --onlyvisible --name '^install_vga$'"),
                              &found) != 0) {
        if (std::chrono::steady_clock::now() > deadline) return "";
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return trim(found.substr(0, found.find('\n')));
}

// The window's pixels as the X server shows them (an empty image when the grab failed).
Image grab_window(const XDisplay& x, const std::string& window_id, const std::string& path) {
    Image image;
    if (run_command(x.with("import -window " + window_id + " " + path)) != 0 || !load_png(path, &image))
        ADD_FAILURE() << "cannot grab window " << window_id;
    return image;
}

struct Mismatch {
    int count = 0;
    int min_x = 1 << 30, max_x = -1, min_y = 1 << 30, max_y = -1;
};

// Compares the headless screenshot with the grabbed window: source pixel (x, y) is shown
// at the centre of its cell of the picture, which lies at (left, top) in the grab.
// Pixels outside the grab are not compared.
Mismatch compare(const Image& shot, const Image& grab, int left, int top, int scale) {
    Mismatch m;
    for (int y = 0; y < shot.height; ++y) {
        int gy = top + (2 * y + 1) * (480 * scale) / (2 * shot.height);
        if (gy < 0 || gy >= grab.height) continue;
        for (int x = 0; x < shot.width; ++x) {
            int gx = left + x * scale + scale / 2;
            if (gx < 0 || gx >= grab.width) continue;
            const uint8_t* a = shot.pixel(x, y);
            const uint8_t* b = grab.pixel(gx, gy);
            if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) continue;
            ++m.count;
            if (x < m.min_x) m.min_x = x;
            if (x > m.max_x) m.max_x = x;
            if (y < m.min_y) m.min_y = y;
            if (y > m.max_y) m.max_y = y;
        }
    }
    return m;
}

// The window and the headless run may differ only in the blinking cursor: one 8-pixel
// cell of the edited field's strip.
bool only_the_cursor_differs(const Mismatch& m) {
    return m.count == 0 || (m.min_x / 8 == m.max_x / 8 && m.min_y >= FIELD1_Y && m.max_y < FIELD1_Y + FIELD_ROWS);
}

std::string describe(const Mismatch& m) {
    return std::to_string(m.count) + " pixels differ in x " + std::to_string(m.min_x) + "-" +
           std::to_string(m.max_x) + ", y " + std::to_string(m.min_y) + "-" + std::to_string(m.max_y);
}

// Grabs the window until it is width x height and shows the shot at (left, top) and
// scale but for the cursor, for up to 10 seconds (the program may still be taking the
// keys); gives the last grab and its mismatch.
Image grab_showing(const XDisplay& x, const std::string& window_id, const std::string& path, const Image& shot,
                   int width, int height, int left, int top, int scale, Mismatch* m) {
    Image grab;
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        grab = grab_window(x, window_id, path);
        if (grab.width != width || grab.height != height) continue;
        *m = compare(shot, grab, left, top, scale);
        if (only_the_cursor_differs(*m)) break;
    }
    return grab;
}

TEST(Window, ShowsTheHeadlessPixelsTakesKeysAndEndsWithF3) {
    std::string dir = make_temp_dir("window-e2e");
    write_file(dir + "/INSTALL.FRM", read_file(source_path("demo/INSTALL.FRM")));
    XDisplay x(dir);
    if (x.name().empty()) GTEST_SKIP() << "Xvfb could not start: " << read_file(dir + "/xvfb.log");

    // The same keys headless: the screenshot at the read after the last of them.
    write_file(dir + "/keys.txt", "wait=40 Down \"xy\" Left shot=headless F3");
    std::string output;
    ASSERT_EQ(run_command_output("cd " + dir + " && " + bin_path("install_vga") +
                                     " --headless --keys keys.txt --drive C=" + dir + " </dev/null",
                                 &output),
              0)
        << output;
    Image shot;
    ASSERT_TRUE(load_png(dir + "/headless.png", &shot));
    ASSERT_EQ(shot.height, ROWS);

    std::string window_id = start_window(x, dir, SCALE);
    ASSERT_FALSE(window_id.empty()) << read_file(dir + "/window.err");
    // Keys sent during the fade-in (about 1.1 s) would wait in the queue; the typing starts
    // after it all the same, as a user's would.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::string xdo = x.with("xdotool ");
    ASSERT_EQ(run_command(xdo + "key --window " + window_id + " Down"), 0);
    ASSERT_EQ(run_command(xdo + "type --window " + window_id + " xy"), 0);
    ASSERT_EQ(run_command(xdo + "key --window " + window_id + " Left"), 0);
    Mismatch m;
    Image grab = grab_showing(x, window_id, dir + "/window.png", shot, 640 * SCALE, 480 * SCALE, 0, 0, SCALE, &m);
    ASSERT_EQ(grab.width, 640 * SCALE);
    ASSERT_EQ(grab.height, 480 * SCALE);
    EXPECT_TRUE(only_the_cursor_differs(m)) << describe(m);

    // Full screen shows the same picture at the largest whole scale of the screen, centred.
    std::string geometry;
    ASSERT_EQ(run_command_output(xdo + "getdisplaygeometry", &geometry), 0);
    int screen_w = std::atoi(geometry.c_str());
    int screen_h = std::atoi(geometry.c_str() + geometry.find(' ') + 1);
    int full_scale = std::min(screen_w / 640, screen_h / 480);
    ASSERT_GE(full_scale, 1) << geometry;
    ASSERT_EQ(run_command(xdo + "key --window " + window_id + " alt+Return"), 0);
    Image full = grab_showing(x, window_id, dir + "/full.png", shot, screen_w, screen_h,
                              (screen_w - 640 * full_scale) / 2, (screen_h - 480 * full_scale) / 2, full_scale, &m);
    ASSERT_EQ(full.width, screen_w) << "full screen needs a window manager (openbox)";
    ASSERT_EQ(full.height, screen_h);
    EXPECT_TRUE(only_the_cursor_differs(m)) << describe(m);

    // And back.
    ASSERT_EQ(run_command(xdo + "key --window " + window_id + " alt+Return"), 0);
    Image back = grab_showing(x, window_id, dir + "/back.png", shot, 640 * SCALE, 480 * SCALE, 0, 0, SCALE, &m);
    ASSERT_EQ(back.width, 640 * SCALE);
    EXPECT_TRUE(only_the_cursor_differs(m)) << describe(m);

    // The program ends on F3's press, so the window may be gone before its release is sent.
    run_command(xdo + "key --window " + window_id + " F3 2>/dev/null");
    EXPECT_EQ(wait_for_file(dir + "/window.status", 10), "0") << read_file(dir + "/window.err");
    EXPECT_NE(read_file(dir + "/window.err").find("drives: A: = " + dir), std::string::npos);
}

TEST(Window, ClosingTheWindowEndsTheProgram) {
    std::string dir = make_temp_dir("window-close");
    write_file(dir + "/INSTALL.FRM", read_file(source_path("demo/INSTALL.FRM")));
    XDisplay x(dir);
    if (x.name().empty()) GTEST_SKIP() << "Xvfb could not start: " << read_file(dir + "/xvfb.log");
    if (!x.runs_openbox()) GTEST_SKIP() << "closes the window through openbox's Alt+F4, on an Xvfb of its own";
    std::string window_id = start_window(x, dir, 1);
    ASSERT_FALSE(window_id.empty()) << read_file(dir + "/window.err");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_EQ(run_command(x.with("xdotool windowactivate --sync " + window_id)), 0);
    // Through the X server's keyboard, so that the window manager sees its close key.
    ASSERT_EQ(run_command(x.with("xdotool key alt+F4")), 0);
    EXPECT_EQ(wait_for_file(dir + "/window.status", 10), "0") << read_file(dir + "/window.err");
}

// Without a sound device the first bell says so in one line, and later bells say nothing;
// the audio library's own errors do not reach standard error. The disk prompt rings the
// bell each time it is shown: F1 asks for disk 1 (not there), Enter asks again.
TEST(Window, WithoutASoundDeviceTheBellSaysSoInOneLine) {
    std::string dir = make_temp_dir("window-no-sound");
    write_file(dir + "/INSTALL.FRM", read_file(source_path("demo/INSTALL.FRM")));
    XDisplay x(dir);
    if (x.name().empty()) GTEST_SKIP() << "Xvfb could not start: " << read_file(dir + "/xvfb.log");
    // ALSA on a device name it does not know fails on every machine, with its own error lines.
    std::string window_id = start_window(x, dir, 1, "SDL_AUDIODRIVER=alsa AUDIODEV=no-such-device");
    ASSERT_FALSE(window_id.empty()) << read_file(dir + "/window.err");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::string key = x.with("xdotool key --window " + window_id + " ");
    ASSERT_EQ(run_command(key + "F1"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_EQ(run_command(key + "Return"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_EQ(run_command(key + "Escape"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    run_command(key + "Return 2>/dev/null");  // the closing message's key ends the program
    EXPECT_EQ(wait_for_file(dir + "/window.status", 10), "0") << read_file(dir + "/window.err");

    std::string err = read_file(dir + "/window.err");
    std::vector<std::string> lines;
    for (size_t at = 0, end; at < err.size(); at = end + 1) {
        end = err.find('\n', at);
        if (end == std::string::npos) end = err.size();
        lines.push_back(err.substr(at, end - at));
    }
    ASSERT_EQ(lines.size(), 2u) << err;
    EXPECT_EQ(lines[0].rfind("drives: ", 0), 0u) << err;
    EXPECT_EQ(lines[1].rfind("no sound: ", 0), 0u) << err;
}

}  // namespace
