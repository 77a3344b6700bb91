#include "platform/host/disk_insertion.h"

#include <cstdio>
#include <filesystem>

#include "platform/dos/machine_control.h"
#include "platform/host/start_disk_wait.h"
#include "platform/media/disk_set_media.h"

namespace fs = std::filesystem;

char disk_drive_asked() {
    char asked = host_disk_asked();
    if (asked != 0) return asked;
    char current = host_current_drive();
    if (start_disk_awaited()) return current;
    return current <= 'B' && host_medium_count(current) == 0 ? current : 0;
}

void tell_passed_over(const std::vector<std::string>& notes) {
    for (const std::string& note : notes) std::fprintf(stderr, "disk passed over: %s\n", note.c_str());
}

// Every disk brought is added before the first of them goes in, so that the line that
// says so counts them all.
int insert_disks(char letter, const std::vector<std::string>& paths) {
    int first_added = host_medium_count(letter);
    int added = 0;
    for (const std::string& given : paths) {
        std::error_code error;
        std::string path = fs::absolute(given, error).string();
        std::vector<std::string> passed_over;
        std::vector<std::string> disks = !error && fs::is_directory(path, error)
                                             ? disks_of_folder(path, &passed_over)
                                             : std::vector<std::string>{path};
        tell_passed_over(passed_over);
        for (const std::string& disk : disks) {
            std::string problem = disk_problem(disk);
            if (!problem.empty()) {
                std::fprintf(stderr, "disk not put in: %s: %s\n", disk.c_str(), problem.c_str());
                continue;
            }
            if (host_add_medium(letter, disk.c_str()) == 0) added++;
        }
    }
    if (added > 0) host_put_medium_in(letter, first_added);
    return added;
}
