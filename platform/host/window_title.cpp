// The window's title: which medium is in each drive that holds several, and the English
// of the panel's message, for a user without a terminal.
#include "platform/host/window_title.h"

#include "platform/dos/machine_control.h"
#include "platform/host/disk_insertion.h"
#include "platform/host/start_disk_wait.h"

namespace {

const char FIRST_LETTER = 'A';
const char LAST_LETTER = 'Z';

}  // namespace

std::string title_of_window(const char* program) {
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
    const char* message = host_panel_english();
    if (message[0] != '\0') title += std::string(" - ") + message;
    const char* installed = host_installed_folder();
    if (installed[0] != '\0') title += std::string(" - installed: ") + installed;
    // How to answer a disk prompt from the window: the next disk of the drive, or disks
    // dropped on it when the drive holds no other. The request for the set's first disk
    // says so itself.
    char asked = disk_drive_asked();
    if (asked == 0 || start_disk_awaited()) return title;
    if (host_medium_count(asked) > 1) title += " - Ctrl+F4: next disk";
    else title += " - Drop the game's disk images on this window";
    return title;
}
