// How a port starts, and how a run without a window starts and ends.
#include "platform/host/front_ends.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/frontend.h"
#include "platform/dos/machine_control.h"
#include "platform/host/headless.h"
#include "platform/host/virtual_time.h"

void port_start(const FrontEnd& ops) {
    frontend_install(ops);
    virtual_time_reset();
    headless_begin({}, ".");
}

void host_start_headless() {
    // The script is emptied before the port closes, so that nothing is reported unused.
    headless_begin({}, ".");
    front_end.close();
    host_unmap_all_drives();
    port_start(headless_front_end);
    host_set_quiet(1);  // a tool that extracts as the installer does shows no screen
    host_set_english(0);  // the Big5 screen, until a test asks for the English one
}

void host_start_bare() { port_start(bare_front_end); }

void host_shutdown() {
    // A tool may end the process itself after this: gathered writes go to the files now.
    dos_flush_all_files();
    front_end.close();
    // The keyboard and the console stay as they are, for a test to look at after the end.
    front_end = bare_front_end;
}
