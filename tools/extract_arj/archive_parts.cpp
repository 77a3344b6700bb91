#include "tools/extract_arj/archive_parts.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "disk_set/disk_set_format.h"
#include "platform/media/disk_set_media.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/machine_control.h"

constexpr uint8_t ARJ_FIRST_BYTE = 0x60, ARJ_SECOND_BYTE = 0xEA;

static int32_t file_length(uint16_t handle) { return dos_set_position(handle, 0, DOS_SEEK_END); }

// 2 with *error set for a path that is there but is no file (a FIFO, a folder), which
// is refused unopened; 0 for a file, or for nothing at all.
static int refuse_unreadable(const std::string& path, std::string* error) {
    std::string problem = input_file_problem(path);
    if (problem.empty() || problem == "no such file or folder") return 0;
    *error = path + ": " + problem;
    return 2;
}

// The number in a part's disk label, or 0.
static int part_disk_number(const ArchivePart& p) {
    uint8_t label[DISK_LABEL_SIZE];
    if (read_part_file(p, 0, label, DISK_LABEL_SIZE) != DISK_LABEL_SIZE) return 0;
    return disk_label_number(label);
}

void add_handle_part(ArchiveStream* s, const std::string& path, uint16_t handle, int32_t offset) {
    int32_t length = file_length(handle);
    length = length > offset ? length - offset : 0;
    s->parts.push_back({path, handle, offset, length, s->size, false});
    s->size += length;
}

// A host file from offset to its end: false when it cannot be opened, with *why
// set to the host's reason.
static bool add_file_part(ArchiveStream* s, const std::string& path, int32_t offset,
                          std::string* why) {
    uint16_t handle = host_open_file(path.c_str());
    if (handle == 0) {
        *why = std::strerror(errno);
        return false;
    }
    if (file_length(handle) < offset) {
        dos_close_file(handle);
        *why = "cannot be read";
        return false;
    }
    add_handle_part(s, path, handle, offset);
    s->parts.back().host_file = true;
    return true;
}

int32_t read_part_file(const ArchivePart& p, uint32_t at, uint8_t* destination, uint32_t n) {
    if (dos_set_position(p.handle, int32_t(at), DOS_SEEK_START) < 0) return 0;
    return dos_read_file(p.handle, destination, n);
}

// Takes the last part off the stream again.
static void drop_last_part(ArchiveStream* s) {
    dos_close_file(s->parts.back().handle);
    s->size -= s->parts.back().length;
    s->parts.pop_back();
}

// The disks beside the first one, found in its folder by their Source.NNN names (any
// letter case), from disk 2 on while each next one is there. A disk whose label does not
// name the number expected ends the set before it.
static int add_disks(ArchiveStream* s, const std::string& first, std::string* warning,
                     std::string* error) {
    size_t slash = first.rfind('/');
    std::string folder = slash == std::string::npos ? "." : first.substr(0, slash + 1);
    MediumKind kind;
    std::vector<SetMedium> media;
    std::string reason;
    if (open_set_media(folder, &kind, &media, &reason) != 0 || kind != MEDIUM_FOLDER) return 0;
    int expected = 2;
    for (const SetDiskFile& f : set_disk_files(media[0].medium)) {
        if (f.number < expected) continue;
        std::string path = (slash == std::string::npos ? "" : folder) + f.host_name;
        if (f.number != expected) break;
        int open_error = 0;
        uint16_t handle = dos_open_medium_file(media[0].medium, {f.dos_name}, &open_error);
        if (handle == 0) return 0;
        add_handle_part(s, path, handle, DISK_LABEL_SIZE);
        if (part_disk_number(s->parts.back()) != expected) {
            drop_last_part(s);
            *warning = path + ": not disk " + std::to_string(expected) + " of the set";
            return 0;
        }
        expected++;
    }
    // The folder shows only files: a FIFO or a folder where the next disk belongs is
    // refused by name rather than taken for the end of the set.
    return refuse_unreadable(numbered_sibling(first, expected - 1), error);
}

// The Source.NNN files of one disk, in the order of their numbers, while each is the
// next disk of the set: 1 when the set goes on past it, 0 when it ends here (a warning)
// or 2 (an error, for the first disk).
static int add_medium_disks(ArchiveStream* s, const SetMedium& disk, int* expected, std::string* warning,
                            std::string* error) {
    std::vector<SetDiskFile> files = set_disk_files(disk.medium);
    if (files.empty() && *expected == 1) {
        *error = disk.name + ": holds no Source.NNN file";
        return 2;
    }
    for (const SetDiskFile& f : files) {
        std::string part_path = disk.name + ":" + f.host_name;
        int open_error = 0;
        uint16_t handle = dos_open_medium_file(disk.medium, {f.dos_name}, &open_error);
        std::string wrong;
        if (handle == 0) {
            wrong = part_path + ": " + set_disk_open_problem(open_error);
        } else {
            add_handle_part(s, part_path, handle, DISK_LABEL_SIZE);
            if (part_disk_number(s->parts.back()) != *expected) {
                wrong = part_path + ": not disk " + std::to_string(*expected) + " of the set";
                drop_last_part(s);
            }
        }
        if (!wrong.empty()) {
            *(*expected == 1 ? error : warning) = wrong;
            return *expected == 1 ? 2 : 0;
        }
        ++*expected;
    }
    if (files.empty()) {
        *warning = disk.name + ": holds no Source.NNN file, the set ends before it";
        return 0;
    }
    return 1;
}

// The Source.NNN files of the images (a container: each of its disks), in the order of
// the images and of their numbers, while each is the next disk of the set.
static int add_image_disks(ArchiveStream* s, const std::vector<std::string>& images,
                           std::string* warning, std::string* error) {
    int expected = 1;
    for (const std::string& path : images) {
        if (int refused = refuse_unreadable(path, error)) return refused;
        MediumKind kind;
        std::vector<SetMedium> disks;
        std::string reason;
        if (open_set_media(path, &kind, &disks, &reason) != 0 || kind == MEDIUM_FOLDER) {
            *error = "cannot read " + path + " as a disk image" + (reason.empty() ? "" : ": " + reason);
            return 1;
        }
        // A first disk that holds no set makes the images unreadable as one.
        for (const SetMedium& disk : disks) {
            int result = add_medium_disks(s, disk, &expected, warning, error);
            if (result != 1) return result == 2 ? 1 : 0;
        }
    }
    return 0;
}

bool is_disk_image(const std::string& path) {
    if (!input_file_problem(path).empty()) return false;
    // An archive or a set's disk is read as itself, whatever its first sector says.
    if (uint16_t handle = host_open_file(path.c_str())) {
        uint8_t start[DISK_LABEL_SIZE] = {};
        int32_t got = dos_read_file(handle, start, DISK_LABEL_SIZE);
        dos_close_file(handle);
        if (got >= 2 && start[0] == ARJ_FIRST_BYTE && start[1] == ARJ_SECOND_BYTE) return false;
        if (got == DISK_LABEL_SIZE && disk_label_number(start) != 0) return false;
    }
    // A packed image or a container is read as disks even when damaged, to say why not.
    std::string reason;
    MediumKind kind = classify_medium(path, &reason);
    if (kind == MEDIUM_PACKED_IMAGE || kind == MEDIUM_CONTAINER) return true;
    return (kind == MEDIUM_FAT_IMAGE || kind == MEDIUM_DEVICE) && reason.empty();
}

// An archive file, or the first disk of a set with the disks beside it.
static int add_archive_or_disks(ArchiveStream* s, const std::string& path, std::string* warning,
                                std::string* error) {
    if (int refused = refuse_unreadable(path, error)) return refused;
    std::string why;
    if (!add_file_part(s, path, 0, &why)) {
        *error = "cannot open " + path + ": " + why;
        return 1;
    }
    if (part_disk_number(s->parts[0]) != 1) return 0;
    // The first disk: its data after the label, then the disks beside it.
    s->parts[0].offset = DISK_LABEL_SIZE;
    s->parts[0].length -= DISK_LABEL_SIZE;
    s->size = s->parts[0].length;
    return add_disks(s, path, warning, error);
}

int open_archive_stream(const std::vector<std::string>& inputs, ArchiveStream* s,
                        std::string* warning, std::string* error) {
    *s = ArchiveStream();
    int status = 0;
    if (inputs.size() > 1) status = add_image_disks(s, inputs, warning, error);
    else if (is_disk_image(inputs[0])) status = add_image_disks(s, images_beside(inputs[0]), warning, error);
    else status = add_archive_or_disks(s, inputs[0], warning, error);
    if (status != 0) close_archive_stream(s);
    return status;
}

std::string next_volume_path(const std::string& first, int index) {
    size_t dot = first.find_last_of("./");
    std::string base = dot != std::string::npos && first[dot] == '.' ? first.substr(0, dot) : first;
    bool lower = dot != std::string::npos && dot + 1 < first.size() &&
                 std::islower(uint8_t(first[dot + 1]));
    char ext[8];
    if (index < 100) std::snprintf(ext, sizeof ext, ".%c%02d", lower ? 'a' : 'A', index);
    else std::snprintf(ext, sizeof ext, ".%03d", index % 1000);
    return base + ext;
}

void close_archive_stream(ArchiveStream* s) {
    for (const ArchivePart& p : s->parts) dos_close_file(p.handle);
    *s = ArchiveStream();
}

const ArchivePart* part_at(const ArchiveStream& s, uint32_t offset) {
    for (const ArchivePart& p : s.parts)
        if (offset < uint32_t(p.start) + uint32_t(p.length)) return &p;
    return nullptr;
}

// The stream being read and how far: the archive input asks for its bytes in order.
static ArchiveStream* reading;
static uint32_t read_offset;
static ArchiveSource source;

static int32_t read_stream(uint8_t* destination, uint32_t n) {
    uint32_t done = 0;
    while (done < n) {
        const ArchivePart* p = part_at(*reading, read_offset);
        if (!p) break;
        uint32_t within = read_offset - uint32_t(p->start);
        uint32_t take = uint32_t(p->length) - within;
        if (take > n - done) take = n - done;
        int32_t got = read_part_file(*p, uint32_t(p->offset) + within, destination + done, take);
        if (got != int32_t(take)) break;
        done += take;
        read_offset += take;
    }
    return int32_t(done);
}

// The stream is read by offset, so bytes passed over need no reading.
static void skip_stream(uint32_t n) { read_offset += n; }

const ArchiveSource* stream_source(ArchiveStream* s) {
    reading = s;
    read_offset = 0;
    source = {s->size, read_stream, skip_stream};
    return &source;
}
