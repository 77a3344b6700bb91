// The command interpreter. It is the platform's own and knows only the lines the
// installer runs: a drive switch "X:", "cd PATH" and "del NAME", each optionally with
// its output sent to NUL. Nothing here reaches a host shell; any other line fails.
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/machine_control.h"

namespace {

const int NOT_RUN = 1;  // the result for a line the interpreter does not run

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool same_word(const std::string& word, const char* expected) {
    if (word.size() != std::strlen(expected)) return false;
    for (size_t i = 0; i < word.size(); i++) {
        if (dos_upper_case(word[i]) != dos_upper_case(expected[i])) return false;
    }
    return true;
}

// Removes a trailing redirection of the output to NUL (">nul", ">> nul", "nul:").
// False when the line sends output anywhere else, reads input or pipes.
bool strip_redirection(std::string* line) {
    if (line->find_first_of("<|") != std::string::npos) return false;
    size_t arrow = line->find('>');
    if (arrow == std::string::npos) return true;
    size_t i = arrow + 1;
    if (i < line->size() && (*line)[i] == '>') i++;
    while (i < line->size() && is_blank((*line)[i])) i++;
    std::string target;
    while (i < line->size() && !is_blank((*line)[i])) target += (*line)[i++];
    while (i < line->size() && is_blank((*line)[i])) i++;
    if (i != line->size()) return false;
    if (!same_word(target, "nul") && !same_word(target, "nul:")) return false;
    line->erase(arrow);
    return true;
}

// Splits the line into its command word and arguments. DOS lets "cd" run into its
// argument ("cd\", "cd.."), so a separator or a dot also ends the word.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) i++;
        if (i == line.size()) break;
        size_t end = i;
        while (end < line.size() && !is_blank(line[end])) {
            if (words.empty() && end > i && std::strchr("\\/.", line[end]) != nullptr) break;
            end++;
        }
        words.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

int switch_drive(const std::string& word) {
    char letter = word[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return NOT_RUN;
    return host_set_current_drive(letter) == 0 ? 0 : NOT_RUN;
}

}  // namespace

int dos_run_command(const char* text) {
    if (text == nullptr) return NOT_RUN;
    std::string line = text;
    if (!strip_redirection(&line)) return NOT_RUN;
    std::vector<std::string> words = split(line);
    if (words.empty()) return NOT_RUN;
    const std::string& command = words[0];
    if (words.size() == 1 && command.size() == 2 && command[1] == ':') return switch_drive(command);
    if (words.size() != 2) return NOT_RUN;
    const std::string& argument = words[1];
    if (same_word(command, "cd") || same_word(command, "chdir")) {
        // Like DOS, the line ran even when the directory could not be entered.
        dos_change_directory(argument.c_str());
        return 0;
    }
    if (same_word(command, "del") || same_word(command, "erase")) {
        if (argument.find_first_of("*?") != std::string::npos) return NOT_RUN;
        // A missing file is reported to the output (here NUL); the line still ran.
        dos_delete_file(argument.c_str());
        return 0;
    }
    return NOT_RUN;
}
