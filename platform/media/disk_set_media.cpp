#include "platform/media/disk_set_media.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "disk_set/disk_set_format.h"
#include "platform/media/disk_file_names.h"
#include "platform/media/disk_image.h"
#include "platform/common/dos_errors.h"
#include "platform/media/dos_folder_medium.h"
#include "platform/media/fat_volume.h"
#include "platform/common/natural_order.h"

int open_set_media(const std::string& host_path, MediumKind* kind, std::vector<SetMedium>* media,
                   std::string* reason) {
    media->clear();
    *kind = classify_medium(host_path, reason);
    if (*kind == MEDIUM_NONE || !reason->empty()) return 2;
    std::error_code error;
    std::string absolute = std::filesystem::absolute(host_path, error).string();
    if (error) {
        *reason = "cannot be looked at";
        return 2;
    }
    std::vector<KindMedium> added;
    if (add_media_of_kind(absolute, *kind, &added, reason) != 0) return 2;
    for (const KindMedium& m : added)
        media->push_back({m.medium, m.member.empty() ? host_path : host_path + ":" + m.member});
    return 0;
}

std::vector<SetDiskFile> set_disk_files(const Medium& medium) {
    std::vector<SetDiskFile> files;
    medium.ops->list(medium.id, {}, [&](const std::string& name, bool is_dir) {
        int number = source_disk_number(name);
        if (number != 0 && !is_dir) files.push_back({number, name, name});
        return false;
    });
    // A folder's file keeps its host letter case.
    if (medium.ops == &folder_medium_ops)
        for (SetDiskFile& f : files) {
            std::string path;
            if (folder_host_path(medium.id, {f.dos_name}, &path) == 0)
                f.host_name = path.substr(path.rfind('/') + 1);
        }
    std::stable_sort(files.begin(), files.end(), [](const SetDiskFile& a, const SetDiskFile& b) {
        return a.number < b.number;
    });
    return files;
}

// A file of an image whose directory entry claims more than its clusters hold is not
// opened: its sectors are not found.
std::string set_disk_open_problem(int error) {
    if (error == dos_critical_error(FAT_SECTOR_NOT_FOUND))
        return "damaged: its size is more than its clusters hold";
    return "cannot be read";
}

std::string disk_problem(const std::string& path) {
    std::string reason;
    classify_medium(path, &reason);
    return reason;
}

namespace {

// A regular file no larger than a small hard disk that the medium classifier reads as a
// disk with nothing against it, whatever its name.
bool is_disk_file(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    if (!entry.is_regular_file(error) || entry.file_size(error) > DISK_IMAGE_MAX_BYTES || error) return false;
    return disk_problem(entry.path().string()).empty();
}

}  // namespace

std::vector<std::string> disks_of_folder(const std::string& folder, std::vector<std::string>* passed_over) {
    std::vector<std::string> images;
    std::error_code error;
    bool has_source = false;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        std::string path = it->path().string();
        if (source_disk_number(name) == 1) has_source = true;
        if (is_disk_file(*it)) {
            images.push_back(path);
        } else if (has_image_name(name) && classify_medium(path, nullptr) != MEDIUM_NONE) {
            std::string problem = passed_over ? disk_problem(path) : "";
            if (problem.empty()) images.push_back(path);
            else passed_over->push_back(path + ": " + problem);
        }
    }
    if (has_source || images.empty()) return {folder};
    std::sort(images.begin(), images.end(), [](const std::string& a, const std::string& b) {
        return natural_less(std::filesystem::path(a).filename().string(),
                            std::filesystem::path(b).filename().string());
    });
    return images;
}

std::string numbered_sibling(const std::string& first, int step) {
    size_t name_start = first.rfind('/') == std::string::npos ? 0 : first.rfind('/') + 1;
    size_t end = first.size();
    while (end > name_start && !std::isdigit(uint8_t(first[end - 1]))) end--;
    size_t begin = end;
    while (begin > name_start && std::isdigit(uint8_t(first[begin - 1]))) begin--;
    if (begin == end || end - begin > 6) return "";
    char digits[16];
    std::snprintf(digits, sizeof digits, "%0*d", int(end - begin),
                  std::atoi(first.substr(begin, end - begin).c_str()) + step);
    return first.substr(0, begin) + digits + first.substr(end);
}

std::vector<std::string> images_beside(const std::string& first) {
    std::vector<std::string> images = {first};
    for (int step = 1; step < DISK_NUMBER_MAX; step++) {
        std::string next = numbered_sibling(first, step);
        if (next.empty() || input_file_problem(next) == "no such file or folder") break;
        images.push_back(next);
    }
    return images;
}
