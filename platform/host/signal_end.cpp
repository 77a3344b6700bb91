// The handler does its work itself, with async-signal-safe calls only: the paths it
// removes were copied into their slots in advance, so there is no safe point to wait
// for, and a program blocked in a read or a child's wait ends as promptly as a busy one.
#include "platform/host/signal_end.h"
#include "platform/common/signal_removals.h"

#include <csignal>
#include <unistd.h>

namespace {

// SIGPIPE: standard error went to a pipe whose reader is gone (install_vga 2>&1 | head).
const int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
constexpr int SHELL_SIGNAL_STATUS = 128;

void end_on_signal(int signal_number) {
    signal_removal_run();
    _exit(SHELL_SIGNAL_STATUS + signal_number);
}

}  // namespace

void signal_end_start() {
    struct sigaction action {};
    action.sa_handler = end_on_signal;
    // A second signal while the first one's removals run waits for them.
    sigemptyset(&action.sa_mask);
    for (int signal_number : ENDING_SIGNALS) sigaddset(&action.sa_mask, signal_number);
    for (int signal_number : ENDING_SIGNALS) {
        // A signal ignored from the start (nohup) stays ignored, as the caller wants.
        struct sigaction before {};
        if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal_number, &action, nullptr);
    }
}

void signal_end_stop_in_child() {
    for (int signal_number : ENDING_SIGNALS) {
        struct sigaction now {};
        if (sigaction(signal_number, nullptr, &now) != 0 || now.sa_handler != end_on_signal) continue;
        struct sigaction by_default {};
        by_default.sa_handler = SIG_DFL;
        sigaction(signal_number, &by_default, nullptr);
    }
}
