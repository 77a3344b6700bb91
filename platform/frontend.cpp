// Which front end runs the machine, and how a run without a window starts and ends.
#include "platform/frontend.h"
#include "platform/headless.h"
#include "platform/host.h"

#include <cstdio>

namespace {

FrontEndKind front = FRONT_NONE;

}  // namespace

WindowOps window_ops = {};

FrontEndKind frontend_kind() { return front; }

void frontend_reset(FrontEndKind kind) {
    front = kind;
    key_queue_clear();
    virtual_time_reset();
    frontend_reset_console();
    headless_begin({}, ".");
}

void host_start_headless() {
    if (front == FRONT_WINDOW) window_ops.close();
    host_unmap_all_drives();
    frontend_reset(FRONT_HEADLESS);
}

void host_shutdown() {
    if (front == FRONT_WINDOW) window_ops.close();
    if (front == FRONT_HEADLESS && headless_items_left() > 0)
        std::fprintf(stderr, "headless: %zu items of the key script were not used\n", headless_items_left());
    front = FRONT_NONE;
}
