// The PC's start: the host options set the machine up, then the installer's own
// entry routine runs. The installer itself takes no arguments.
#include "driver/installer.h"
#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"

int main(int argc, char** argv) {
    int status = host_start(argc, argv);
    if (status >= 0) return status;
    installer_main();
    dos_exit(0);
}
