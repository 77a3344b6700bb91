// What a close request of the host does, the same for every port.
#include "platform/host/close_request.h"
#include "platform/dos/dos.h"
#include "platform/dos/frontend.h"
#include "platform/dos/machine_control.h"
#include "platform/host/key_table.h"

namespace {

constexpr int EXIT_CLOSED = 0, EXIT_QUIT = 1;

}  // namespace

void close_requested(CloseQuestion ask) {
    if (!host_run_created_files()) dos_exit(EXIT_CLOSED);
    if (host_waits_for_ending_key()) {
        // The run's work is done and its own end (temp.arj deleted, text mode, its
        // status) follows the key.
        if (key_queue_length() == 0) key_queue_push(pc_key_code(host_key_named("Enter"), 0));
        return;
    }
    if (!ask()) return;
    host_remove_open_created_files();
    dos_exit(EXIT_QUIT);
}
