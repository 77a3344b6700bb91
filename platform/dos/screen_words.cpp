// The screen in words: Big5 texts converted to UTF-8 with iconv for standard error,
// the panel's message kept for the window's title, the installed folder for the end.
#include "platform/dos/screen_words.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_created_files.h"
#include "platform/dos/machine_control.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int quiet = 0;               // --quiet: no screen lines
int english_screen = 0;      // --english: the installer draws its texts in English
std::string panel_english;   // the English of the panel's message; "" for none
std::string installed_host;  // the host folder of the installation; "" for none
std::string installed_root;  // the host folder of its drive's root
char disk_asked = 0;         // the drive letter the panel's message asks a disk for; 0 for none

// The glyphs the font shows for the control bytes 0x18-0x1B: arrows up, down, right, left.
const char* const ARROWS[4] = {"\xE2\x86\x91", "\xE2\x86\x93", "\xE2\x86\x92", "\xE2\x86\x90"};

// Appends a UTF-8 character of the screen's text: the arrows for their control bytes,
// one space for a run of white space (the panel's texts are padded to line ends, and
// the English ones may break their lines).
void append_shown(std::string* out, const char* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x18 && c <= 0x1B) {
            *out += ARROWS[c - 0x18];
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (!out->empty() && out->back() != ' ') *out += ' ';
        } else {
            *out += char(c);
        }
    }
}

// The Big5 text in UTF-8; a byte iconv cannot convert shows as '?'.
std::string utf8_of_big5(const char* big5) {
    std::string out;
    iconv_t cd = iconv_open("UTF-8", "BIG5");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        append_shown(&out, big5, std::strlen(big5));
        return out;
    }
    char* in = const_cast<char*>(big5);
    size_t in_left = std::strlen(big5);
    char buffer[256];
    while (in_left > 0) {
        char* put = buffer;
        size_t put_left = sizeof buffer;
        size_t r = iconv(cd, &in, &in_left, &put, &put_left);
        append_shown(&out, buffer, size_t(put - buffer));
        if (r == size_t(-1) && errno != E2BIG) {
            out += '?';
            ++in;
            --in_left;
        }
    }
    iconv_close(cd);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

// A caption drawn again as it was (the extraction's, at each entry) is told once. The
// help lines follow one another in the title after the panel was cleared for them.
void tell_screen_text(const char* big5, const char* english, ScreenPlace place) {
    static std::string last_line;
    // The English is ASCII but for an entry's name that a failure names, in its Big5 bytes.
    std::string words = utf8_of_big5(english);
    if (place == SCREEN_PANEL) {
        panel_english = words;
        disk_asked = 0;
    } else if (place == SCREEN_HELP) {
        panel_english += (panel_english.empty() ? "" : ", ") + words;
    }
    if (big5[0] == '\0' || quiet) return;
    std::string line = "screen: " + utf8_of_big5(big5) + " (" + words + ")";
    if (place != SCREEN_PANEL && line == last_line) return;
    last_line = line;
    std::fprintf(stderr, "%s\n", line.c_str());
}

void tell_disk_asked(const char* drive) {
    disk_asked = char(std::toupper(static_cast<unsigned char>(drive[0])));
}

// A disk error's prompt on a floppy drive asks for that drive's disk too.
char host_disk_asked() {
    int drive = dos_critical_drive();
    if (drive == 0 || drive == 1) return char('A' + drive);
    return disk_asked;
}

void tell_installation(const char* dos_path) {
    installed_host = dos_path ? host_path_of(dos_path) : "";
    installed_root = dos_path ? host_path_of("\\") : "";
    if (dos_path) created_folders_keep();
}

void host_set_quiet(int on) { quiet = on; }

void host_set_english(int on) { english_screen = on; }

int screen_in_english() { return english_screen; }

const char* host_panel_english() { return panel_english.c_str(); }

const char* host_installed_folder() { return installed_host.c_str(); }

const char* host_installed_drive_folder() { return installed_root.c_str(); }

// A run that ends without installing takes away the folders it made for nothing; the
// files it finished before it was stopped stay, and the line says where.
void host_report_installation() {
    if (!installed_host.empty()) {
        std::fprintf(stderr, "installed: %s\n", installed_host.c_str());
        return;
    }
    created_folders_remove_empty();
    std::string folder;
    int left = created_files_left(&folder);
    if (left > 0) std::fprintf(stderr, "installed: partly, %d files in %s\n", left, folder.c_str());
    else std::fprintf(stderr, "installed: nothing\n");
}
