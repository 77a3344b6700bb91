// DOS file names. DOS keeps a name as 8 bytes of base and 3 of extension; anything
// longer is cut, not refused, so "Readme.text" is opened as README.TEX.
#include "platform/common/dos_names.h"


#include <cstring>

namespace {

// The device names DOS resolves before any file: a file can never carry them,
// whatever its extension.
const char* const device_names[] = {"CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3",
                                    "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};

bool is_refused_char(unsigned char c) {
    if (c < 0x20 || c == 0x7F) return true;
    return std::strchr(" \"+,/:;<=>[\\]|", c) != nullptr;
}

bool is_device_name(const std::string& base) {
    for (const char* device : device_names)
        if (base == device) return true;
    return false;
}

// Appends the part [begin, end) of text, upper-cased, keeping at most limit bytes and
// never cutting a two-byte character. Returns -1 on a refused character.
int take_part(const char* text, size_t begin, size_t end, size_t limit, bool allow_wildcards,
              std::string* out) {
    size_t kept = 0;
    for (size_t i = begin; i < end; i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t width = dos_is_lead_byte(text, i, end) ? 2 : 1;
        if (width == 1) {
            if ((c == '*' || c == '?') && !allow_wildcards) return -1;
            if (is_refused_char(c)) return -1;
        }
        if (kept + width <= limit) {
            if (width == 1) {
                out->push_back(dos_upper_case(char(c)));
            } else {
                out->append(text + i, 2);
            }
            kept += width;
        } else {
            kept = limit;  // cut: the rest is checked but dropped
        }
        i += width - 1;
    }
    return 0;
}

// The 11-byte directory form of a normalized name: base and extension padded with
// blanks; in a pattern * fills the rest of its part with ?.
std::string directory_form(const std::string& name) {
    std::string form(11, ' ');
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    for (size_t i = 0; i < base.size() && i < 8; i++) {
        if (base[i] == '*') {
            for (size_t j = i; j < 8; j++) form[j] = '?';
            break;
        }
        form[i] = base[i];
    }
    for (size_t i = 0; i < extension.size() && i < 3; i++) {
        if (extension[i] == '*') {
            for (size_t j = i; j < 3; j++) form[8 + j] = '?';
            break;
        }
        form[8 + i] = extension[i];
    }
    return form;
}

}  // namespace

bool dos_is_lead_byte(const char* text, size_t i, size_t length) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x81 || c > 0xFE || i + 1 >= length) return false;
    unsigned char trail = static_cast<unsigned char>(text[i + 1]);
    return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE);
}

int dos_normalize_name(const char* text, size_t length, bool allow_wildcards, std::string* out) {
    out->clear();
    size_t dot = length;
    for (size_t i = 0; i < length; i++) {
        if (dos_is_lead_byte(text, i, length)) {
            i++;
        } else if (text[i] == '.') {
            if (dot != length) return -1;  // a second dot
            dot = i;
        }
    }
    if (take_part(text, 0, dot, 8, allow_wildcards, out) != 0 || out->empty()) return -1;
    if (!allow_wildcards && is_device_name(*out)) return -1;
    if (dot + 1 < length) {
        std::string extension;
        if (take_part(text, dot + 1, length, 3, allow_wildcards, &extension) != 0) return -1;
        *out += "." + extension;
    }
    return 0;
}

bool dos_is_device_name(const std::string& name) {
    std::string base = name.substr(0, name.find('.'));
    for (char& c : base) c = dos_upper_case(c);
    return is_device_name(base);
}

int dos_name_of_host_entry(const char* host_name, std::string* out) {
    size_t length = std::strlen(host_name);
    if (dos_normalize_name(host_name, length, false, out) != 0) return -1;
    // A name that had to be cut is not the host entry's own name.
    std::string trimmed(host_name, length);
    if (!trimmed.empty() && trimmed.back() == '.') trimmed.pop_back();
    return out->size() == trimmed.size() ? 0 : -1;
}

bool dos_name_matches(const std::string& pattern, const std::string& name) {
    std::string wanted = directory_form(pattern);
    std::string form = directory_form(name);
    for (size_t i = 0; i < 11; i++)
        if (wanted[i] != '?' && wanted[i] != form[i]) return false;
    return true;
}
