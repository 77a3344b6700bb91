// The inputs of the archive tools as streams of parts: a plain archive is one part; a
// multi-volume archive is one stream per volume; a disk set is one stream whose parts
// are the disks' data after their 16-byte labels. A part is a file read through a DOS
// handle: a host file, or a file of a disk image opened through the medium table that
// the installer's drives use.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_input.h"

struct ArchivePart {
    std::string path;    // the host file, or IMAGE:NAME for a file in an image
    uint16_t handle;     // open DOS handle
    int32_t offset;      // where the part's bytes begin in the file
    int32_t length;      // bytes of the part
    int32_t start;       // where they begin in the joined stream
    bool host_file;      // path is a host file (which other threads may open and read)
};

struct ArchiveStream {
    std::vector<ArchivePart> parts;
    int32_t size = 0;
};

// Opens an INPUT of the tools: one path, or disk images and containers of disks in
// order (inputs for which is_disk_image holds) whose Source.NNN files make up one set;
// one image alone is the first of its set, the next ones found beside it by the number
// in its name. A path is a disk set when the file starts with the label of disk 1 (the
// following disks are the Source.NNN files beside it), else an archive. Returns 0; 1
// with *error set when the input cannot be read: a file that cannot be opened (it is
// missing), images that hold no set; 2 when it is refused for what it is: a path or a
// disk beside it that is no file (a FIFO is refused unopened). A later disk with a
// wrong label ends the set there and is told in *warning.
int open_archive_stream(const std::vector<std::string>& inputs, ArchiveStream* stream,
                        std::string* warning, std::string* error);
// True for a disk image (or a floppy device) whose files can be read, and for a packed
// image or a container of disks even when damaged (its reading then says why): a medium
// that does not start like an archive or a disk of a set.
bool is_disk_image(const std::string& path);
// The volume that follows volume number index (0 = the first, NAME.ARJ) of a
// multi-volume archive: NAME.A01, NAME.A02, ..., in the letter case of the first.
std::string next_volume_path(const std::string& first, int index);
void close_archive_stream(ArchiveStream* stream);

// Building a stream part by part (a tool that checks the disks itself). An open DOS
// handle's file from offset to its end; the stream closes it.
void add_handle_part(ArchiveStream* stream, const std::string& path, uint16_t handle,
                     int32_t offset);
// Reads up to n bytes of the file behind a part, from byte at of the file (not of the
// part); the count read.
int32_t read_part_file(const ArchivePart& part, uint32_t at, uint8_t* destination, uint32_t n);

// The stream as the archive input reads it, from its start; valid until the next call.
const ArchiveSource* stream_source(ArchiveStream* stream);
// The part that holds byte offset of the stream, or nullptr past its end.
const ArchivePart* part_at(const ArchiveStream& stream, uint32_t offset);
