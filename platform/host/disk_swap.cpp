// Disks changed by the user, as a PC's floppy drive lets them be: only drives given
// several media take part, each on to its next one.
#include "platform/host/disk_swap.h"

#include "platform/host.h"

namespace {

const char FIRST_LETTER = 'A';
const char LAST_LETTER = 'Z';

}  // namespace

int swap_disks() {
    int changed = 0;
    for (char letter = FIRST_LETTER; letter <= LAST_LETTER; ++letter)
        if (host_medium_count(letter) > 1 && host_change_medium(letter) >= 0) ++changed;
    return changed;
}

std::string title_with_disks(const char* program) {
    std::string title = program;
    const char* separator = " - ";
    for (char letter = FIRST_LETTER; letter <= LAST_LETTER; ++letter) {
        int count = host_medium_count(letter);
        if (count < 2) continue;
        int in = host_medium_in(letter);
        title += separator + std::string(1, letter) + ": " + host_medium_name(letter, in) + " (" +
                 std::to_string(in + 1) + " of " + std::to_string(count) + ")";
        separator = ", ";
    }
    return title;
}
