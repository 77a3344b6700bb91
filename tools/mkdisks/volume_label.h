// The volume labels of a set's images, for mkdisks, which writes them, and setkit, which
// refuses a bad one before it packs anything: the text, a blank and the disk's number.
#pragma once
#include <cstddef>
#include <string>

constexpr size_t VOLUME_LABEL_MAX = 11;   // a FAT volume label's length

// Empty when text can name a set's volumes, else the rule it breaks: 1 to 11 characters,
// letters, digits, blanks, '_' and '-', and not a blank first (fsck.fat takes a label
// that begins with one, a label of blanks among them, as invalid and removes it).
std::string volume_label_problem(const std::string& text);

// The label of disk number: the text in capitals, a blank and the number while they fit
// FAT's 11 characters, else the text alone.
std::string volume_label(const std::string& text, int number);
