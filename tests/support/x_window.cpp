#include "support/x_window.h"

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace {

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The number after `label` in text, or -1.
int number_after(const std::string& text, const std::string& label) {
    size_t at = text.find(label);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

}  // namespace

std::string trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

std::string wait_for_file(const std::string& path, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::string text = trim(read_file(path));
        if (!text.empty()) return text;
        pause_ms(50);
    }
    return "";
}

XDisplay::XDisplay(const std::string& dir, int screen_w, int screen_h) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
        name_ = display;
        return;
    }
    std::string screen = std::to_string(screen_w) + "x" + std::to_string(screen_h) + "x24";
    run_command("Xvfb -displayfd 3 -screen 0 " + screen + " -nolisten tcp 3>" + dir + "/display 2>" + dir +
                "/xvfb.log & echo $! >" + dir + "/xvfb.pid");
    pid_ = wait_for_file(dir + "/xvfb.pid", 5);
    std::string number = wait_for_file(dir + "/display", 10);
    if (number.empty()) return;
    name_ = ":" + number;
    // A window manager: frames, full screen, and the close key.
    run_command(with("openbox --sm-disable") + " >" + dir + "/openbox.log 2>&1 & echo $! >" + dir + "/openbox.pid");
    wm_pid_ = wait_for_file(dir + "/openbox.pid", 5);
    pause_ms(500);
}

XDisplay::~XDisplay() {
    if (!wm_pid_.empty()) run_command("kill " + wm_pid_ + " 2>/dev/null");
    if (!pid_.empty()) run_command("kill " + pid_ + " 2>/dev/null");
}

std::string start_window(const XDisplay& x, const std::string& dir, const std::string& program,
                         const std::string& args) {
    run_command("cd " + dir + " && (" + x.with(program) + " " + args +
                " </dev/null >window.out 2>window.err; echo $? >window.status) &");
    // The search is repeated: the program may replace its first window by another (when it
    // picks its renderer), and xdotool gives up when a window goes away under it.
    std::string name = program.substr(program.rfind('/') + 1);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string found;
    while (run_command_output(x.with("timeout 20 xdotool search --sync --onlyvisible --name '^" + name + "( |$)'"),
                              &found) != 0) {
        if (std::chrono::steady_clock::now() > deadline) return "";
        pause_ms(200);
    }
    return trim(found.substr(0, found.find('\n')));
}

std::string window_title(const XDisplay& x, const std::string& window_id) {
    std::string title;
    if (run_command_output(x.with("xdotool getwindowname " + window_id), &title) != 0) return "";
    return trim(title);
}

bool window_place(const XDisplay& x, const std::string& window_id, WindowPlace* place) {
    std::string info, extents;
    if (run_command_output(x.with("xwininfo -id " + window_id), &info) != 0) return false;
    place->x = number_after(info, "Absolute upper-left X:");
    place->y = number_after(info, "Absolute upper-left Y:");
    place->w = number_after(info, "Width:");
    place->h = number_after(info, "Height:");
    // _NET_FRAME_EXTENTS: left, right, top, bottom; none without a window manager.
    if (run_command_output(x.with("xprop -id " + window_id + " _NET_FRAME_EXTENTS"), &extents) == 0 &&
        extents.find(" = ") != std::string::npos) {
        std::istringstream in(extents.substr(extents.find(" = ") + 3));
        char comma;
        in >> place->left >> comma >> place->right >> comma >> place->top >> comma >> place->bottom;
    }
    return place->w > 0 && place->h > 0;
}

bool grab_window(const XDisplay& x, const std::string& window_id, const std::string& path, Image* image) {
        // import asks for a click on a window when the one named is gone: it is given a limit.
    return run_command(x.with("timeout 10 import -window " + window_id + " " + path)) == 0 && load_png(path, image);
}

bool press_key(const XDisplay& x, const std::string& window_id, const std::string& key) {
    // Through the X server's keyboard, which the focused window takes. xdotool's own
    // sending to a window gives up when the window goes away between the press and the
    // release (a key that ends the program), and the server would then hold the key down
    // for the next window.
    return run_command(x.with("xdotool windowactivate --sync " + window_id)) == 0 &&
           run_command(x.with("xdotool key " + key)) == 0;
}

bool close_window(const XDisplay& x, const std::string& window_id) {
    // The window manager sees its close key on the server's keyboard.
    return press_key(x, window_id, "alt+F4");
}

std::string find_message_box(const XDisplay& x, const std::string& title, double seconds) {
    // The box has a title and no class; the program's own window has both.
    std::string line_end = "\"" + title + "\": ()";
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::string tree;
        run_command_output(x.with("xwininfo -root -tree"), &tree);
        std::istringstream lines(tree);
        for (std::string line; std::getline(lines, line);) {
            size_t at = line.find(line_end);
            if (at == std::string::npos) continue;
            std::istringstream words(line);
            std::string id;
            words >> id;
            return id;
        }
        pause_ms(100);
    }
    return "";
}

int answer_message_boxes(const XDisplay& x, const std::string& title, const std::string& key, double seconds) {
    int answered = 0;
    // The next question follows its answer at once.
    const double NEXT_BOX_SECONDS = 2;
    for (std::string box; !(box = find_message_box(x, title, answered ? NEXT_BOX_SECONDS : seconds)).empty();
         answered++) {
        if (run_command(x.with("xdotool key --window " + box + " " + key)) != 0) break;
        // The box goes before the next one is looked for.
        for (int tries = 0; tries < 50 && find_message_box(x, title, 0.1) == box; tries++) pause_ms(100);
    }
    return answered;
}
