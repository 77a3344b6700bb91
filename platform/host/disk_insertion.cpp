#include "platform/host/disk_insertion.h"

#include <cstdio>
#include <filesystem>

#include "platform/dos/machine_control.h"
#include "platform/media/disk_set_media.h"

namespace fs = std::filesystem;

char disk_drive_asked() {
    char asked = host_disk_asked();
    if (asked != 0) return asked;
    char current = host_current_drive();
    return current <= 'B' && host_medium_count(current) == 0 ? current : 0;
}

int insert_disks(char letter, const std::vector<std::string>& paths) {
    int added = 0;
    for (const std::string& given : paths) {
        std::error_code error;
        std::string path = fs::absolute(given, error).string();
        std::vector<std::string> disks =
            !error && fs::is_directory(path, error) ? disks_of_folder(path) : std::vector<std::string>{path};
        for (const std::string& disk : disks) {
            std::string problem = disk_problem(disk);
            if (!problem.empty()) {
                std::fprintf(stderr, "disk not put in: %s: %s\n", disk.c_str(), problem.c_str());
                continue;
            }
            int failed = added == 0 ? host_insert_medium(letter, disk.c_str()) : host_add_medium(letter, disk.c_str());
            if (failed == 0) added++;
        }
    }
    return added;
}
