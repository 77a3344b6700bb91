#include "tools/mkdisks/volume_label.h"

#include <cctype>
#include <cstdint>

std::string volume_label_problem(const std::string& text) {
    if (text.empty() || text.size() > VOLUME_LABEL_MAX) return "takes 1 to 11 characters";
    for (char c : text)
        if (!std::isalnum(uint8_t(c)) && c != ' ' && c != '_' && c != '-')
            return "takes letters, digits, blanks, '_' and '-'";
    if (text[0] == ' ') return "may not begin with a blank: FAT tools take such a label as invalid";
    return "";
}

std::string volume_label(const std::string& text, int number) {
    std::string upper = text;
    for (char& c : upper) c = char(std::toupper(uint8_t(c)));
    std::string numbered = upper + " " + std::to_string(number);
    return numbered.size() <= VOLUME_LABEL_MAX ? numbered : upper;
}
