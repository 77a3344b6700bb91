#include "disk_set/disk_set_format.h"

#include <cstdio>
#include <cstring>

namespace {

const char SOURCE_NAME_STEM[] = "SOURCE.";
const size_t SOURCE_NAME_STEM_SIZE = sizeof SOURCE_NAME_STEM - 1, SOURCE_NAME_SIZE = SOURCE_NAME_STEM_SIZE + 3;

// ASCII letters only: the label and the name are ASCII, and DOS folds no other byte.
// (The DOS layer's own folding is in platform/, which builds on this library.)
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace

void write_disk_label(int number, uint8_t set_identity, uint8_t* label) {
    std::memset(label, 0, DISK_LABEL_SIZE);
    std::memcpy(label, DISK_LABEL_TEXT, DISK_LABEL_TEXT_SIZE);
    label[DISK_LABEL_NUMBER_OFFSET] = uint8_t(number);
    label[DISK_LABEL_SET_OFFSET] = set_identity;
}

uint8_t disk_label_set_identity(const uint8_t* label) { return label[DISK_LABEL_SET_OFFSET]; }

bool has_disk_label_text(const uint8_t* label) {
    for (int i = 0; i < DISK_LABEL_TEXT_SIZE; ++i)
        if (ascii_upper(char(label[i])) != DISK_LABEL_TEXT[i]) return false;
    return true;
}

int disk_label_number(const uint8_t* label) {
    return has_disk_label_text(label) ? int8_t(label[DISK_LABEL_NUMBER_OFFSET]) : 0;
}

uint32_t disk_volume_serial(uint32_t set_id, int number) {
    return (set_id & 0xFFFFFF00u) | uint8_t(number);
}

int32_t volume_serial_set_identity(uint32_t serial, int number) {
    return uint8_t(serial) == uint8_t(number) ? int32_t(serial >> 8) : -1;
}

std::string source_disk_name(int number) {
    char name[16];
    std::snprintf(name, sizeof name, "Source.%03d", number);
    return name;
}

int source_disk_number(const std::string& name) {
    if (name.size() != SOURCE_NAME_SIZE) return 0;
    for (size_t i = 0; i < SOURCE_NAME_STEM_SIZE; ++i)
        if (ascii_upper(name[i]) != SOURCE_NAME_STEM[i]) return 0;
    int number = 0;
    for (size_t i = SOURCE_NAME_STEM_SIZE; i < SOURCE_NAME_SIZE; ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        number = number * 10 + (name[i] - '0');
    }
    return number;
}
