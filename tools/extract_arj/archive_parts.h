// The inputs of the archive tools as streams of parts: a plain archive is one part; a
// multi-volume archive is one stream per volume; a disk set is one stream whose parts
// are the disks' data after their 16-byte labels. Each part is read through a DOS
// handle, so a part on any medium the DOS layer reads (a host folder, a disk image)
// is one more source of parts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_input.h"

struct ArchivePart {
    std::string path;    // the host file, as the user would name it
    uint16_t handle;     // open DOS handle
    int32_t offset;      // where the part's bytes begin in the file
    int32_t length;      // bytes of the part
    int32_t start;       // where they begin in the joined stream
};

struct ArchiveStream {
    std::vector<ArchivePart> parts;
    int32_t size = 0;
};

// Opens INPUT: a disk set when the file starts with a disk label (the following disks
// are found beside it by number), else an archive. Returns 0, or 2 with *error set
// when the input cannot be opened; a later disk with a wrong label ends the set there
// and is told in *warning.
int open_archive_stream(const std::string& input, ArchiveStream* stream, std::string* warning,
                        std::string* error);
// The volume that follows volume number index (0 = the first, NAME.ARJ) of a
// multi-volume archive: NAME.A01, NAME.A02, ..., in the letter case of the first.
std::string next_volume_path(const std::string& first, int index);
void close_archive_stream(ArchiveStream* stream);
// The stream as the archive input reads it, from its start; valid until the next call.
const ArchiveSource* stream_source(ArchiveStream* stream);
// The part that holds byte offset of the stream, or nullptr past its end.
const ArchivePart* part_at(const ArchiveStream& stream, uint32_t offset);
