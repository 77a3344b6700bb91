#include "platform/disk_set_media.h"

#include <algorithm>
#include <filesystem>

#include "disk_set/disk_set_format.h"
#include "platform/dos_critical.h"
#include "platform/dos_files.h"
#include "platform/dos_folder_medium.h"
#include "platform/fat_volume.h"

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

uint16_t open_set_disk(const Medium& medium, const SetDiskFile& file, int* error) {
    return dos_open_medium_file(medium, {file.dos_name}, error);
}

// A file of an image whose directory entry claims more than its clusters hold is not
// opened: its sectors are not found.
std::string set_disk_open_problem(int error) {
    if (error == dos_critical_error(FAT_SECTOR_NOT_FOUND))
        return "damaged: its size is more than its clusters hold";
    return "cannot be read";
}
