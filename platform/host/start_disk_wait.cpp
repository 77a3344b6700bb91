#include "platform/host/start_disk_wait.h"

#include <cstdio>

#include "platform/dos/bios.h"
#include "platform/dos/frontend.h"
#include "platform/dos/machine_control.h"

namespace {

int awaited = 0;
std::string first_file;  // the installer's form file

}  // namespace

void host_set_first_disk_file(const char* name) { first_file = name; }

const std::string& first_disk_file() { return first_file; }

int start_disk_missing() {
    char start = host_current_drive();
    return !first_file.empty() && start <= 'B' && host_medium_count(start) == 0;
}

void wait_for_start_disk() {
    const char* first_disk_file = first_file.c_str();
    char start = host_current_drive();
    awaited = 1;
    int media_seen = host_medium_count(start);
    int first = -1;
    // Every look at the keyboard and every wait also takes the host's events (the drops,
    // the script's items up to its next key): the drive is looked at after each.
    for (;;) {
        if ((first = host_medium_holding(start, first_disk_file)) >= 0) break;
        if (bios_key_waiting()) {
            bios_read_key();
            continue;
        }
        if ((first = host_medium_holding(start, first_disk_file)) >= 0) break;
        if (host_medium_count(start) != media_seen) {
            media_seen = host_medium_count(start);
            std::fprintf(stderr, "no disk with %s among the disks of %c: yet\n", first_disk_file, start);
        }
        front_end.wait_key();
    }
    if (host_medium_in(start) != first) host_put_medium_in(start, first);
    awaited = 0;
}

int start_disk_awaited() { return awaited; }
