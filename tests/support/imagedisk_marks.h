// Marks a sector of an ImageDisk image (as dsktrans writes it) as read with a data
// error: its record, 1 (data) or 2 (compressed), becomes 5 or 6. The tests make bad
// sectors on real disks' images with it.
#pragma once
#include <cstdint>
#include <string>

// Marks sector number of the track'th track in the file (0 the first); false when the
// image has no such sector.
inline bool imagedisk_mark_data_error(std::string* imd, unsigned track, unsigned number) {
    size_t at = imd->find('\x1a');
    if (at == std::string::npos) return false;
    at++;
    for (unsigned t = 0; at + 5 <= imd->size(); t++) {
        unsigned flags = uint8_t((*imd)[at + 2]), count = uint8_t((*imd)[at + 3]);
        unsigned size = 128u << uint8_t((*imd)[at + 4]);
        std::string numbers = imd->substr(at + 5, count);
        at += 5 + count * (1 + (flags & 0x80 ? 1 : 0) + (flags & 0x40 ? 1 : 0));
        for (unsigned i = 0; i < count && at < imd->size(); i++) {
            char& type = (*imd)[at];
            bool marked = t == track && uint8_t(numbers[i]) == number && (type == 1 || type == 2);
            if (marked) type = char(type + 4);
            at += type == 0 ? 1 : 1 + (type % 2 ? size : 1);
            if (marked) return true;
        }
    }
    return false;
}
