#include "platform/host/game_launcher.h"

#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const char* const DOSBOX_PROGRAMS[] = {"dosbox", "dosbox-staging", "dosbox-x"};
const char* const ENTRY_PREFIX = "floppy-installer-game-";
const char* const ENTRY_SUFFIX = ".desktop";
const char* const PROGRAM_EXTENSIONS[] = {".EXE", ".BAT", ".COM"};
// The characters that make a desktop entry's argument need quotes.
const char* const RESERVED = " \t\n\"'\\><~|&;$*?#()`";
// The characters escaped with a backslash inside the quotes.
const char* const ESCAPED_IN_QUOTES = "\"`$\\";

// $XDG_DATA_HOME/applications, by default ~/.local/share/applications.
std::string applications_folder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::string(data) + "/applications";
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.local/share/applications" : "";
}

// The desktop entry's own escapes for a string value.
std::string string_value(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// The game's folder name, with what a file name of an entry should not hold replaced.
std::string entry_name(const std::string& game_folder) {
    std::string name = fs::path(game_folder).filename().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
    return ENTRY_PREFIX + name + ENTRY_SUFFIX;
}

// The one program at the top of the game's folder, "" when there is none or several.
std::string game_program(const std::string& game_folder) {
    std::string found;
    int count = 0;
    std::error_code error;
    for (fs::directory_iterator it(game_folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        std::string name = it->path().filename().string();
        std::string extension = it->path().extension().string();
        for (const char* program : PROGRAM_EXTENSIONS)
            if (strcasecmp(extension.c_str(), program) == 0) {
                found = name;
                count++;
            }
    }
    return count == 1 ? found : "";
}

}  // namespace

std::string dosbox_program() {
    const char* path = std::getenv("PATH");
    if (!path) return "";
    for (const char* program : DOSBOX_PROGRAMS) {
        std::stringstream folders(path);
        for (std::string folder; std::getline(folders, folder, ':');) {
            std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
            std::error_code error;
            if (fs::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0)
                return fs::absolute(candidate, error).string();
        }
    }
    return "";
}

std::vector<std::string> dosbox_command(const std::string& dosbox, const std::string& drive_folder,
                                        const std::string& game_folder) {
    std::string dos_folder;
    std::error_code error;
    for (const fs::path& part : fs::relative(game_folder, drive_folder, error)) dos_folder += "\\" + part.string();
    std::vector<std::string> command = {dosbox, drive_folder, "-c", "cd " + (dos_folder.empty() ? "\\" : dos_folder)};
    std::string program = game_program(game_folder);
    if (!program.empty()) command.insert(command.end(), {"-c", program});
    return command;
}

std::string desktop_exec_value(const std::vector<std::string>& argv) {
    std::string line;
    for (const std::string& arg : argv) {
        if (!line.empty()) line += ' ';
        bool quote = arg.empty() || arg.find_first_of(RESERVED) != std::string::npos;
        std::string word;
        for (char c : arg) {
            if (quote && std::strchr(ESCAPED_IN_QUOTES, c)) word += '\\';
            word += c;
            if (c == '%') word += '%';
        }
        line += quote ? "\"" + word + "\"" : word;
    }
    return string_value(line);
}

int add_game_launcher(const std::string& dosbox, const std::string& drive_folder, const std::string& game_folder,
                      std::string* entry, std::string* error) {
    std::string folder = applications_folder();
    if (folder.empty()) {
        *error = "no home folder for the menu entry";
        return -1;
    }
    std::error_code made;
    fs::create_directories(folder, made);
    *entry = folder + "/" + entry_name(game_folder);
    std::string name = fs::path(game_folder).filename().string();
    std::ofstream out(*entry, std::ios::trunc);
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=" << string_value(name) << " (DOSBox)\n"
        << "Comment=" << string_value("Plays the game installed in " + game_folder) << "\n"
        << "Exec=" << desktop_exec_value(dosbox_command(dosbox, drive_folder, game_folder)) << "\n"
        << "Path=" << string_value(game_folder) << "\n"
        << "Terminal=false\n"
        << "Categories=Game;\n";
    out.close();
    if (!out) {
        *error = "cannot write " + *entry;
        return -1;
    }
    return 0;
}

std::vector<std::string> remove_game_launchers() {
    std::vector<std::string> removed;
    std::string folder = applications_folder();
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.rfind(ENTRY_PREFIX, 0) != 0 || name.size() <= std::strlen(ENTRY_SUFFIX) ||
            name.compare(name.size() - std::strlen(ENTRY_SUFFIX), std::string::npos, ENTRY_SUFFIX) != 0)
            continue;
        std::error_code gone;
        if (fs::remove(it->path(), gone)) removed.push_back(it->path().string());
    }
    return removed;
}
