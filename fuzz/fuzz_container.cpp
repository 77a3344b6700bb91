// The container reader on any bytes: libarchive's ZIP, 7z, tar and RAR readers with
// their compression filters, the checks of the members' names, the sorting of the
// members into images or a set's files, and a set's disks read through the in-memory
// medium (every file of the top folder listed and read).
#include <cstdint>
#include <vector>

#include "platform/media/disk_container.h"
#include "platform/media/dos_memory_medium.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<ContainerMember> members;
    std::string reason;
    if (container_read_memory(data, size, &members, &reason) != 0) return 0;
    ContainerContent content;
    if (container_classify(members, &content, &reason) != 0 || content.kind != CONTAINER_SET_FILES) return 0;
    memory_medium_reset();
    for (const ContainerDisk& disk : content.disks) {
        int medium = memory_medium_add(disk.files);
        std::vector<std::string> names;
        memory_medium_ops.list(medium, {}, [&](const std::string& name, bool is_dir) {
            if (!is_dir) names.push_back(name);
            return false;
        });
        uint8_t buffer[4096];
        for (const std::string& name : names) {
            int file = -1;
            uint32_t moved = 0;
            if (memory_medium_ops.open(medium, {name}, &file) != 0) continue;
            memory_medium_ops.read(medium, file, 0, buffer, sizeof buffer, &moved);
            memory_medium_ops.close(medium, file);
        }
    }
    memory_medium_reset();
    return 0;
}
