#include "platform/media/disk_file_names.h"

#include <cctype>

namespace {

const char* const IMAGE_ENDINGS[] = {".img", ".ima", ".vfd", ".imd", ".td0", ".cqm", ".cfi", ".dsk", ".flp"};
const char* const COMPRESSED_ENDINGS[] = {".gz", ".bz2", ".xz"};

// The file's name in lower case, without its folders.
std::string lower_base_name(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

bool ends_with(const std::string& name, const std::string& end) {
    return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
}

// The name without a compression's ending.
std::string without_compression(std::string name) {
    for (const char* packed : COMPRESSED_ENDINGS)
        if (ends_with(name, packed)) name.resize(name.size() - std::string(packed).size());
    return name;
}

template <size_t N>
bool ends_in_one_of(const std::string& name, const char* const (&endings)[N]) {
    for (const char* ending : endings)
        if (ends_with(name, ending)) return true;
    return false;
}

}  // namespace

bool has_image_name(const std::string& path) {
    return ends_in_one_of(without_compression(lower_base_name(path)), IMAGE_ENDINGS);
}
