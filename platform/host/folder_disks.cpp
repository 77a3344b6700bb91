#include "platform/host/folder_disks.h"

#include <algorithm>
#include <filesystem>

#include "disk_set/disk_set_format.h"
#include "platform/disk_file_names.h"
#include "platform/medium_kind.h"
#include "platform/natural_order.h"

namespace fs = std::filesystem;

std::string disk_problem(const std::string& path) {
    std::string reason;
    classify_medium(path, &reason);
    return reason;
}

namespace {

constexpr uintmax_t MAX_DISK_FILE_BYTES = uintmax_t(64) << 20;  // a small hard disk; floppies are far less

// A regular file no larger than a small hard disk that the medium classifier reads as a
// disk with nothing against it, whatever its name.
bool is_disk_file(const fs::directory_entry& entry) {
    std::error_code error;
    if (!entry.is_regular_file(error) || entry.file_size(error) > MAX_DISK_FILE_BYTES || error) return false;
    return disk_problem(entry.path().string()).empty();
}

}  // namespace

std::vector<std::string> disks_of_folder(const std::string& folder) {
    std::vector<std::string> images;
    std::error_code error;
    bool has_source = false;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (source_disk_number(name) == 1) has_source = true;
        if (is_disk_file(*it) || (has_image_name(name) && classify_medium(it->path().string(), nullptr) != MEDIUM_NONE))
            images.push_back(it->path().string());
    }
    if (has_source || images.empty()) return {folder};
    std::sort(images.begin(), images.end(), [](const std::string& a, const std::string& b) {
        return natural_less(fs::path(a).filename().string(), fs::path(b).filename().string());
    });
    return images;
}

