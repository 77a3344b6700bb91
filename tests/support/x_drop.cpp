// Files dropped on a window as a file manager drops them: the X drag-and-drop protocol
// (XDND, version 5) from a window of our own, the files offered as text/uri-list.
#include "support/x_drop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

struct Drop {
    Display* display;
    Window source, target;
    Atom enter, position, status, drop, finished, selection, uri_list, action_copy;
};

void send_to_target(const Drop& d, Atom type, long l1, long l2, long l3, long l4) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = d.target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(d.source);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(d.display, d.target, False, NoEventMask, &event);
    XFlush(d.display);
}

// Hands the uri-list to the target when it asks for the selection.
void answer_request(const Drop& d, const XSelectionRequestEvent& request, const std::string& uris) {
    XEvent reply = {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;
    if (request.target == d.uri_list && request.property != None) {
        XChangeProperty(d.display, request.requestor, request.property, d.uri_list, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(uris.data()), int(uris.size()));
        reply.xselection.property = request.property;
    }
    XSendEvent(d.display, request.requestor, False, NoEventMask, &reply);
    XFlush(d.display);
}

// Runs the drop's events until the target says it is finished (or refuses, or times out).
bool run_drop(const Drop& d, const std::string& uris) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool dropped = false;
    while (std::chrono::steady_clock::now() < end) {
        if (!XPending(d.display)) {
            struct timespec pause = {0, 20000000};
            nanosleep(&pause, nullptr);
            continue;
        }
        XEvent event;
        XNextEvent(d.display, &event);
        if (event.type == SelectionRequest) {
            answer_request(d, event.xselectionrequest, uris);
        } else if (event.type == ClientMessage && event.xclient.message_type == d.status && !dropped) {
            if (!(event.xclient.data.l[1] & 1)) return false;  // the target does not take it
            send_to_target(d, d.drop, 0, CurrentTime, 0, 0);
            dropped = true;
        } else if (event.type == ClientMessage && event.xclient.message_type == d.finished) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool drop_files(const XDisplay& x, const std::string& window_id, const std::vector<std::string>& paths) {
    Display* display = XOpenDisplay(x.name().c_str());
    if (display == nullptr) return false;
    Drop d;
    d.display = display;
    d.target = Window(std::strtoul(window_id.c_str(), nullptr, 10));
    d.source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    d.enter = XInternAtom(display, "XdndEnter", False);
    d.position = XInternAtom(display, "XdndPosition", False);
    d.status = XInternAtom(display, "XdndStatus", False);
    d.drop = XInternAtom(display, "XdndDrop", False);
    d.finished = XInternAtom(display, "XdndFinished", False);
    d.selection = XInternAtom(display, "XdndSelection", False);
    d.uri_list = XInternAtom(display, "text/uri-list", False);
    d.action_copy = XInternAtom(display, "XdndActionCopy", False);
    std::string uris;
    for (const std::string& path : paths) uris += "file://" + path + "\r\n";
    XSetSelectionOwner(display, d.selection, d.source, CurrentTime);
    // The window's middle, on the screen.
    XWindowAttributes attributes;
    int x_root = 0, y_root = 0;
    Window child;
    bool done = XGetWindowAttributes(display, d.target, &attributes) &&
                XTranslateCoordinates(display, d.target, DefaultRootWindow(display), attributes.width / 2,
                                      attributes.height / 2, &x_root, &y_root, &child);
    if (done) {
        send_to_target(d, d.enter, long(5) << 24, long(d.uri_list), None, None);
        send_to_target(d, d.position, 0, (long(x_root) << 16) | y_root, CurrentTime, long(d.action_copy));
        done = run_drop(d, uris);
    }
    XDestroyWindow(display, d.source);
    XCloseDisplay(display);
    return done;
}
