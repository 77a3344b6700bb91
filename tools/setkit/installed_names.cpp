#include "tools/setkit/installed_names.h"

#include "platform/common/dos_names.h"

#include <cstdio>

namespace {

// The installer's own copy of the archive, in the install folder, deleted at its end:
// a file of that name in the install folder itself goes with it.
const char ARCHIVE_COPY[] = "TEMP.ARJ";

std::string printable(const std::string& name) {
    std::string text;
    for (char c : name) {
        if (uint8_t(c) >= 0x20 && c != 0x7F) {
            text += c;
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", unsigned(uint8_t(c)));
        text += escaped;
    }
    return text;
}

}  // namespace

std::string installed_name_problem(const std::string& name, bool made_elsewhere) {
    std::string installed = name;
    if (made_elsewhere)
        for (char& c : installed) c = char(c & 0x7F);
    // The file's own name, after the folders of a stored path.
    size_t folders = installed.find_last_of("/\\");
    std::string file = folders == std::string::npos ? installed : installed.substr(folders + 1);
    std::string dos;
    bool refused = dos_normalize_name(file.data(), file.size(), false, &dos) != 0;
    // DOS cuts a longer base or extension and upper-cases what it keeps.
    std::string becomes = printable(refused ? file : dos);
    if (!refused && folders == std::string::npos && dos == ARCHIVE_COPY)
        return "the installer deletes it when done, as its own copy of the archive, temp.arj";
    if (installed == name) return "";
    if (refused)
        return "the installer clears bit 7 of its bytes and cannot create the file " + becomes +
               ", which ends the installation as a failure";
    return "the installer clears bit 7 of its bytes and installs it as " + becomes;
}
