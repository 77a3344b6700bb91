// Installing a port: the table it fills, and a machine that starts afresh under it.
#include "platform/dos/frontend.h"

namespace {

// Before a port starts there is no host behind the machine: no events, a clock that
// stands still, no bell, nothing to close or report.
void no_poll(int) {}
void no_event() {}
uint32_t no_ticks() { return 0; }
void no_end(int) {}

}  // namespace

FrontEnd front_end = {no_poll, no_event, no_event, no_ticks, no_event, no_event, no_end};

void frontend_install(const FrontEnd& ops) {
    front_end = ops;
    key_queue_clear();
    console_reset();
}
