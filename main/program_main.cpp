// The PC's start: the host options set the machine up, then the installer's own
// entry routine runs. The installer itself takes no arguments. A start drive without a
// disk first asks for the game's disks and waits for the set's first one, the one with
// the installer's form file.
#include "driver/installer.h"
#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"
#include "platform/host/start_disk_wait.h"

int main(int argc, char** argv) {
    if (!config_block_is_fused()) {
        parse_config();
        host_set_first_disk_file(form_file_name);
    }
    int status = host_start(argc, argv);
    if (status >= 0) return status;
    if (start_disk_missing()) {
        show_start_disk_request();
        wait_for_start_disk();
        end_start_disk_request();
    }
    installer_main();
    dos_exit(0);
}
