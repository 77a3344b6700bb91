// The window's title for drives that hold several media: which of them is in.
#include "platform/host/window_title.h"

#include "platform/host.h"

namespace {

const char FIRST_LETTER = 'A';
const char LAST_LETTER = 'Z';

}  // namespace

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
