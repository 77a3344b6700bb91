// The in-memory medium: a drive's files are files held in memory (the files of a disk
// set read from a container), found by their DOS names without regard to case. It is a
// write-protected disk, like a disk image: files are found, listed and read; anything
// that would write fails with the critical error "write protected".
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/dos_medium.h"

extern const MediumOps memory_medium_ops;

struct MemoryFile {
    std::string path;  // from the disk's root, '/' between folders
    std::shared_ptr<const std::vector<uint8_t>> bytes;
};

// The medium of these files (folders follow from the paths); its id for
// memory_medium_ops. A name with no DOS form is not shown, as on a host folder; of
// names that DOS sees as one, the first in byte order is shown.
int memory_medium_add(const std::vector<MemoryFile>& files);
// Forgets every memory medium (the drives' reset).
void memory_medium_reset();
