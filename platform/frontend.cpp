// Installing a port: the table it fills, and a machine that starts afresh under it.
#include "platform/frontend.h"

void frontend_install(const FrontEnd& ops) {
    front_end = ops;
    key_queue_clear();
    console_reset();
}
