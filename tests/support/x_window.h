// The real window under an X server, for the window tests: an Xvfb of the test's own
// with a window manager (openbox), the installer started in its window, the window's
// title, place and pixels, its close through the window manager, and SDL's message box.
#pragma once
#include <string>

#include "support/test_support.h"

std::string trim(std::string s);
// Waits up to `seconds` for a file to hold something; its text without the line end.
std::string wait_for_file(const std::string& path, double seconds);

// An X display for a test: the one in DISPLAY, else an Xvfb of our own on a free
// display, screen_w x screen_h, with openbox.
class XDisplay {
public:
    XDisplay(const std::string& dir, int screen_w = 1600, int screen_h = 1200);
    ~XDisplay();
    const std::string& name() const { return name_; }
    int runs_openbox() const { return !wm_pid_.empty(); }
    // A command line run with this display.
    std::string with(const std::string& command) const { return "DISPLAY=" + name_ + " " + command; }

private:
    std::string name_;
    std::string pid_;
    std::string wm_pid_;
};

// Starts program (a path) in its window in dir with the host options args; its exit
// status goes to dir/window.status, its standard error to dir/window.err. The X id of
// the window, "" when none appeared.
std::string start_window(const XDisplay& x, const std::string& dir, const std::string& program,
                         const std::string& args);

// The window's title, and where its inside and its frame are on the screen.
std::string window_title(const XDisplay& x, const std::string& window_id);
struct WindowPlace {
    int x = 0, y = 0, w = 0, h = 0;                 // the inside, from the screen's corner
    int left = 0, right = 0, top = 0, bottom = 0;   // the frame around it
};
bool window_place(const XDisplay& x, const std::string& window_id, WindowPlace* place);

// The window's pixels as the X server shows them; false when the grab failed.
bool grab_window(const XDisplay& x, const std::string& window_id, const std::string& path, Image* image);

// Activates the window and presses key (xdotool's names: F3, ctrl+F4, Return) on the
// server's keyboard.
bool press_key(const XDisplay& x, const std::string& window_id, const std::string& key);
// Closes the window as a user does, through the window manager (Alt+F4).
bool close_window(const XDisplay& x, const std::string& window_id);

// The X id of the program's message box, titled title, waiting up to `seconds`; "" when
// none appeared. (SDL's own box names itself in UTF-8 only, which xdotool does not
// search, so the tree of windows is read.)
std::string find_message_box(const XDisplay& x, const std::string& title, double seconds);
// Answers with key (Escape: no) each of the program's message boxes, titled title: the
// first one that shows within `seconds`, then each that follows the one before (the
// questions after a finished installation); how many were answered.
int answer_message_boxes(const XDisplay& x, const std::string& title, const std::string& key, double seconds);
