// The real SDL2 window under an X server: it starts, takes keys sent with xdotool, and
// shows the same pixels as a headless screenshot of the same moment, scaled to 4:3; Alt+Enter
// toggles full screen; F3 ends the program with status 0. By default the window is the
// largest 4:3 window whose frame fits the screen, centred, and a larger --scale is held
// to it; sharp scaling gives every row of the picture the same height on the screen.
// Closing the window before anything was written ends at once with status 0.
#include "support/test_support.h"
#include "support/x_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

constexpr int ROWS = 400;   // install_vga
constexpr int FIELD1_Y = 321, FIELD_ROWS = 16;

// A folder with the demo form, for a run of the program in it.
std::string form_dir(const std::string& tag) {
    std::string dir = make_temp_dir(tag);
    write_file(dir + "/INSTALL.FRM", read_file(source_path("demo/INSTALL.FRM")));
    return dir;
}

std::string start_vga(const XDisplay& x, const std::string& dir, const std::string& args) {
    return start_window(x, dir, bin_path("install_vga"), "--drive C=" + dir + " " + args);
}

// The headless screenshot of the form after the fade-in and the keys, in dir/NAME.png.
Image headless_shot(const std::string& dir, const std::string& keys, const std::string& name) {
    Image shot;
    write_file(dir + "/keys.txt", "wait=40 " + keys + " shot=" + name + " F3");
    std::string output;
    EXPECT_EQ(run_command_output("cd " + dir + " && " + bin_path("install_vga") +
                                     " --headless --keys keys.txt --drive C=" + dir + " </dev/null",
                                 &output),
              0)
        << output;
    EXPECT_TRUE(load_png(dir + "/" + name + ".png", &shot));
    EXPECT_EQ(shot.height, ROWS);
    return shot;
}

struct Mismatch {
    int count = 0;
    int min_x = 1 << 30, max_x = -1, min_y = 1 << 30, max_y = -1;
};

// Where the centre of source pixel (x, y)'s cell lies in the grab, for a picture at r.
struct Rect { int x, y, w, h; };
int grab_x(const Rect& r, int x) { return r.x + (2 * x + 1) * r.w / (2 * 640); }
int grab_y(const Rect& r, int y, int rows) { return r.y + (2 * y + 1) * r.h / (2 * rows); }

// Compares the headless screenshot with the grabbed window at the centre of each source
// pixel's cell of the picture at r. Pixels outside the grab are not compared.
Mismatch compare(const Image& shot, const Image& grab, const Rect& r) {
    Mismatch m;
    for (int y = 0; y < shot.height; ++y) {
        int gy = grab_y(r, y, shot.height);
        if (gy < 0 || gy >= grab.height) continue;
        for (int x = 0; x < shot.width; ++x) {
            int gx = grab_x(r, x);
            if (gx < 0 || gx >= grab.width) continue;
            const uint8_t* a = shot.pixel(x, y);
            const uint8_t* b = grab.pixel(gx, gy);
            if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) continue;
            ++m.count;
            m.min_x = std::min(m.min_x, x);
            m.max_x = std::max(m.max_x, x);
            m.min_y = std::min(m.min_y, y);
            m.max_y = std::max(m.max_y, y);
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

// Grabs the window until it is width x height and shows the shot at r but for the
// cursor, for up to 10 seconds (the program may still be taking the keys); gives the
// last grab and its mismatch.
Image grab_showing(const XDisplay& x, const std::string& window_id, const std::string& path, const Image& shot,
                   int width, int height, const Rect& r, Mismatch* m) {
    Image grab;
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!grab_window(x, window_id, path, &grab)) ADD_FAILURE() << "cannot grab window " << window_id;
        if (grab.width != width || grab.height != height) continue;
        *m = compare(shot, grab, r);
        if (only_the_cursor_differs(*m)) break;
    }
    return grab;
}

TEST(Window, ShowsTheHeadlessPixelsTakesKeysAndEndsWithF3) {
    std::string dir = form_dir("window-e2e");
    XDisplay x(dir);
    if (x.name().empty()) GTEST_SKIP() << "Xvfb could not start: " << read_file(dir + "/xvfb.log");
    Image shot = headless_shot(dir, "Down \"xy\" Left", "headless");
    ASSERT_EQ(shot.height, ROWS);

    std::string window_id = start_vga(x, dir, "--scale 2");
    ASSERT_FALSE(window_id.empty()) << read_file(dir + "/window.err");
    // Keys sent during the fade-in (about 1.1 s) would wait in the queue; the typing starts
    // after it all the same, as a user's would.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // The form waits: the title carries the help lines' English.
    EXPECT_EQ(window_title(x, window_id),
              "install_vga - <\xE2\x86\x91\xE2\x86\x93\xE2\x86\x92\xE2\x86\x90> move, <F1> install, <F3> quit");
    std::string xdo = x.with("xdotool ");
    ASSERT_EQ(run_command(xdo + "key --window " + window_id + " Down"), 0);
    ASSERT_EQ(run_command(xdo + "type --window " + window_id + " xy"), 0);
    ASSERT_EQ(run_command(xdo + "key --window " + window_id + " Left"), 0);
    Mismatch m;
    Image grab = grab_showing(x, window_id, dir + "/window.png", shot, 1280, 960, Rect{0, 0, 1280, 960}, &m);
    ASSERT_EQ(grab.width, 1280);
    ASSERT_EQ(grab.height, 960);
    EXPECT_TRUE(only_the_cursor_differs(m)) << describe(m);

    // Full screen shows the same picture in the largest 4:3 rectangle of the screen, centred.
    std::string geometry;
    ASSERT_EQ(run_command_output(xdo + "getdisplaygeometry", &geometry), 0);
    int screen_w = std::atoi(geometry.c_str());
    int screen_h = std::atoi(geometry.c_str() + geometry.find(' ') + 1);
    int full_w = std::min(screen_w, screen_h * 4 / 3), full_h = full_w * 3 / 4;
    ASSERT_EQ(run_command(xdo + "key --window " + window_id + " alt+Return"), 0);
    Image full = grab_showing(x, window_id, dir + "/full.png", shot, screen_w, screen_h,
                              Rect{(screen_w - full_w) / 2, (screen_h - full_h) / 2, full_w, full_h}, &m);
    ASSERT_EQ(full.width, screen_w) << "full screen needs a window manager (openbox)";
    ASSERT_EQ(full.height, screen_h);
    EXPECT_TRUE(only_the_cursor_differs(m)) << describe(m);

    // And back.
    ASSERT_EQ(run_command(xdo + "key --window " + window_id + " alt+Return"), 0);
    Image back = grab_showing(x, window_id, dir + "/back.png", shot, 1280, 960, Rect{0, 0, 1280, 960}, &m);
    ASSERT_EQ(back.width, 1280);
    EXPECT_TRUE(only_the_cursor_differs(m)) << describe(m);

    EXPECT_TRUE(press_key(x, window_id, "F3"));
    EXPECT_EQ(wait_for_file(dir + "/window.status", 10), "0") << read_file(dir + "/window.err");
    EXPECT_NE(read_file(dir + "/window.err").find("drives: A: = " + dir), std::string::npos);
}

// The window opens as the largest 4:3 window whose frame fits the screen, in its middle.
void expect_fits_centred(const WindowPlace& p, int screen_w, int screen_h) {
    EXPECT_EQ(p.w * 3, p.h * 4) << p.w << "x" << p.h;
    int frame_w = p.w + p.left + p.right, frame_h = p.h + p.top + p.bottom;
    EXPECT_GE(p.x - p.left, 0);
    EXPECT_GE(p.y - p.top, 0);
    EXPECT_LE(p.x - p.left + frame_w, screen_w);
    EXPECT_LE(p.y - p.top + frame_h, screen_h);
    // The next 4:3 size up would not fit.
    EXPECT_TRUE(frame_w + 4 > screen_w || frame_h + 3 > screen_h) << p.w << "x" << p.h;
    EXPECT_NEAR(p.x - p.left, screen_w - (p.x - p.left + frame_w), 1);
    EXPECT_NEAR(p.y - p.top, screen_h - (p.y - p.top + frame_h), 1);
}

TEST(Window, TheDefaultWindowIsTheLargest4To3ThatFitsCentredAndScaleIsHeldToIt) {
    std::string dir = form_dir("window-size");
    if (std::getenv("DISPLAY")) GTEST_SKIP() << "measures the window on an Xvfb screen of its own";
    XDisplay x(dir, 1280, 1024);
    if (x.name().empty()) GTEST_SKIP() << "Xvfb could not start: " << read_file(dir + "/xvfb.log");
    ASSERT_TRUE(x.runs_openbox());
    for (const char* args : {"", "--scale 2"}) {
        std::remove((dir + "/window.status").c_str());
        std::string window_id = start_vga(x, dir, args);
        ASSERT_FALSE(window_id.empty()) << read_file(dir + "/window.err");
        WindowPlace place;
        ASSERT_TRUE(window_place(x, window_id, &place));
        EXPECT_GT(place.top, 0) << "openbox gives the window a frame";
        expect_fits_centred(place, 1280, 1024);
        std::string err = read_file(dir + "/window.err");
        // 1280 x 960 with its frame is taller than 1024 rows.
        EXPECT_EQ(err.find("--scale 2 is larger than the screen; the window is " + std::to_string(place.w) + "x" +
                           std::to_string(place.h)) != std::string::npos,
                  std::string(args) == "--scale 2")
            << args << ": " << err;
        EXPECT_TRUE(press_key(x, window_id, "F3"));
        EXPECT_EQ(wait_for_file(dir + "/window.status", 10), "0") << err;
    }
}

// How much of one screen column a one-row line of the picture covers, in screen rows:
// the sum over the rows around it of how far each is from the background towards the
// line's colour. Nearest-neighbour gives whole rows, 2 or 3 for 2.4 rows a row; sharp
// scaling gives every line its 2.4.
std::vector<double> line_coverages(const Image& shot, const Image& grab, const Rect& r) {
    std::vector<double> coverages;
    double rows_per_row = double(r.h) / shot.height;
    auto same = [](const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; };
    for (int y = 2; y + 2 < shot.height; ++y) {
        for (int x = 1; x + 1 < shot.width; ++x) {
            const uint8_t* bg = shot.pixel(x, y - 1);
            const uint8_t* fg = shot.pixel(x, y);
            // A line one row high with the same background above and below it, also in
            // the columns beside, so that no sideways blend touches the column looked at.
            bool line = !same(fg, bg);
            for (int dx = -1; dx <= 1 && line; ++dx)
                line = same(shot.pixel(x + dx, y), fg) && same(shot.pixel(x + dx, y - 1), bg) &&
                       same(shot.pixel(x + dx, y + 1), bg) && same(shot.pixel(x + dx, y - 2), bg) &&
                       same(shot.pixel(x + dx, y + 2), bg);
            if (!line) continue;
            int channel = 0;
            for (int c = 1; c < 3; ++c)
                if (std::abs(fg[c] - bg[c]) > std::abs(fg[channel] - bg[channel])) channel = c;
            int gx = grab_x(r, x);
            // The background rows must show as such (not the blinking cursor).
            if (!same(grab.pixel(gx, grab_y(r, y - 2, shot.height)), bg) ||
                !same(grab.pixel(gx, grab_y(r, y + 2, shot.height)), bg))
                continue;
            double coverage = 0;
            for (int gy = r.y + int((y - 1.5) * rows_per_row); gy <= r.y + int((y + 2.5) * rows_per_row); ++gy)
                coverage += double(grab.pixel(gx, gy)[channel] - bg[channel]) / (fg[channel] - bg[channel]);
            coverages.push_back(coverage);
        }
    }
    return coverages;
}

TEST(Window, SharpScalingGivesEveryRowTheSameHeightNearestDoesNot) {
    std::string dir = form_dir("window-rows");
    XDisplay x(dir);
    if (x.name().empty()) GTEST_SKIP() << "Xvfb could not start: " << read_file(dir + "/xvfb.log");
    Image shot = headless_shot(dir, "", "form");
    ASSERT_EQ(shot.height, ROWS);
    for (const char* scaling : {"sharp", "nearest"}) {
        std::remove((dir + "/window.status").c_str());
        std::string window_id = start_vga(x, dir, std::string("--scale 2 --scaling ") + scaling);
        ASSERT_FALSE(window_id.empty()) << read_file(dir + "/window.err");
        Rect picture{0, 0, 1280, 960};
        Mismatch m;
        Image grab = grab_showing(x, window_id, dir + "/" + scaling + ".png", shot, 1280, 960, picture, &m);
        ASSERT_EQ(grab.height, 960) << scaling;
        std::vector<double> coverages = line_coverages(shot, grab, picture);
        ASSERT_GT(coverages.size(), 100u) << scaling << ": the form's glyphs have many one-row strokes";
        auto [low, high] = std::minmax_element(coverages.begin(), coverages.end());
        if (std::string(scaling) == "sharp") {
            EXPECT_GT(*low, 2.4 - 0.3) << scaling;
            EXPECT_LT(*high, 2.4 + 0.3) << scaling;
        } else {
            EXPECT_NEAR(*low, 2.0, 0.01) << scaling;
            EXPECT_NEAR(*high, 3.0, 0.01) << scaling;
        }
        EXPECT_TRUE(press_key(x, window_id, "F3"));
        EXPECT_EQ(wait_for_file(dir + "/window.status", 10), "0") << read_file(dir + "/window.err");
    }
}

TEST(Window, ClosingBeforeAnythingWasWrittenEndsAtOnceWith0) {
    std::string dir = form_dir("window-close");
    XDisplay x(dir);
    if (x.name().empty()) GTEST_SKIP() << "Xvfb could not start: " << read_file(dir + "/xvfb.log");
    if (!x.runs_openbox()) GTEST_SKIP() << "closes the window through openbox's Alt+F4, on an Xvfb of its own";
    std::string window_id = start_vga(x, dir, "--scale 1");
    ASSERT_FALSE(window_id.empty()) << read_file(dir + "/window.err");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_TRUE(close_window(x, window_id));
    EXPECT_EQ(wait_for_file(dir + "/window.status", 10), "0") << read_file(dir + "/window.err");
    EXPECT_EQ(find_message_box(x, "install_vga", 0.1), "");
}

}  // namespace

// Without a sound device the first bell says so in one line, and later bells say nothing;
// the audio library's own errors do not reach standard error. The disk prompt rings the
// bell each time it is shown: F1 asks for disk 1 (not there), Enter asks again; Esc gives
// up, and the failure text's key ends the program with status 1.
TEST(Window, WithoutASoundDeviceTheBellSaysSoInOneLine) {
    std::string dir = form_dir("window-no-sound");
    XDisplay x(dir);
    if (x.name().empty()) GTEST_SKIP() << "Xvfb could not start: " << read_file(dir + "/xvfb.log");
    // ALSA on a device name it does not know fails on every machine, with its own error lines.
    std::string window_id = start_window(x, dir, "SDL_AUDIODRIVER=alsa AUDIODEV=no-such-device " +
                                                     bin_path("install_vga"), "--quiet --drive C=" + dir);
    ASSERT_FALSE(window_id.empty()) << read_file(dir + "/window.err");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    for (const char* key : {"F1", "Return", "Escape"}) {
        ASSERT_TRUE(press_key(x, window_id, key));
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    }
    press_key(x, window_id, "Return");
    EXPECT_EQ(wait_for_file(dir + "/window.status", 10), "1") << read_file(dir + "/window.err");

    std::string err = read_file(dir + "/window.err");
    std::vector<std::string> lines;
    for (size_t at = 0, end; at < err.size(); at = end + 1) {
        end = err.find('\n', at);
        if (end == std::string::npos) end = err.size();
        lines.push_back(err.substr(at, end - at));
    }
    // Quiet, so that only the program's own lines of the host are left.
    ASSERT_EQ(lines.size(), 3u) << err;
    EXPECT_EQ(lines[0].rfind("drives: ", 0), 0u) << err;
    EXPECT_EQ(lines[1].rfind("no sound: ", 0), 0u) << err;
    EXPECT_EQ(lines[2], "installed: nothing") << err;
}
