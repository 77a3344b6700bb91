#include "tools/extract_arj/archive_parts.h"

#include <cctype>
#include <cstdio>

#include "disk_set/disk_set_format.h"
#include "platform/disk_set_media.h"
#include "platform/dos.h"
#include "platform/host.h"

constexpr uint8_t ARJ_FIRST_BYTE = 0x60, ARJ_SECOND_BYTE = 0xEA;

static int32_t file_length(uint16_t handle) { return dos_set_position(handle, 0, DOS_SEEK_END); }

// The name of disk number n beside the first disk's: its last three characters, the
// number, replaced.
static std::string disk_path(const std::string& first, int n) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", n);
    return first.substr(0, first.size() - 3) + digits;
}

static bool ends_in_three_digits(const std::string& path) {
    if (path.size() < 4) return false;
    for (size_t i = path.size() - 3; i < path.size(); i++)
        if (!std::isdigit(uint8_t(path[i]))) return false;
    return path[path.size() - 4] == '.';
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

bool add_file_part(ArchiveStream* s, const std::string& path, int32_t offset) {
    uint16_t handle = host_open_file(path.c_str());
    if (handle == 0) return false;
    if (file_length(handle) < offset) {
        dos_close_file(handle);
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

// The disks of a set, from the first one on, while each next file is there. A disk
// whose label does not name the number expected ends the set before it.
static void add_disks(ArchiveStream* s, const std::string& first, std::string* warning) {
    for (int n = 2; n <= DISK_NUMBER_MAX; n++) {
        std::string path = disk_path(first, n);
        if (!add_file_part(s, path, DISK_LABEL_SIZE)) return;
        if (part_disk_number(s->parts.back()) != n) {
            drop_last_part(s);
            *warning = path + ": not disk " + std::to_string(n) + " of the set";
            return;
        }
    }
}

// The Source.NNN files of the images, in the order of the images and of their
// numbers, while each is the next disk of the set.
static int add_image_disks(ArchiveStream* s, const std::vector<std::string>& images,
                           std::string* warning, std::string* error) {
    int expected = 1;
    for (const std::string& path : images) {
        MediumKind kind;
        Medium image;
        std::string reason;
        if (open_set_medium(path, &kind, &image, &reason) != 0 || kind == MEDIUM_FOLDER) {
            *error = "cannot read " + path + " as a disk image";
            return 2;
        }
        std::vector<SetDiskFile> files = set_disk_files(image);
        if (files.empty() && expected == 1) {
            *error = path + ": holds no Source.NNN file";
            return 2;
        }
        for (const SetDiskFile& f : files) {
            std::string part_path = path + ":" + f.host_name;
            int open_error = 0;
            uint16_t handle = open_set_disk(image, f, &open_error);
            if (handle == 0) {
                *(expected == 1 ? error : warning) = part_path + ": " + set_disk_open_problem(open_error);
                return expected == 1 ? 2 : 0;
            }
            add_handle_part(s, part_path, handle, DISK_LABEL_SIZE);
            if (part_disk_number(s->parts.back()) != expected) {
                std::string wrong = part_path + ": not disk " + std::to_string(expected) +
                                    " of the set";
                drop_last_part(s);
                *(expected == 1 ? error : warning) = wrong;
                return expected == 1 ? 2 : 0;
            }
            expected++;
        }
        if (files.empty()) {
            *warning = path + ": holds no Source.NNN file, the set ends before it";
            return 0;
        }
    }
    return 0;
}

bool is_disk_image(const std::string& path) {
    // An archive or a set's disk is read as itself, whatever its first sector says.
    if (uint16_t handle = host_open_file(path.c_str())) {
        uint8_t start[DISK_LABEL_SIZE] = {};
        int32_t got = dos_read_file(handle, start, DISK_LABEL_SIZE);
        dos_close_file(handle);
        if (got >= 2 && start[0] == ARJ_FIRST_BYTE && start[1] == ARJ_SECOND_BYTE) return false;
        if (got == DISK_LABEL_SIZE && disk_label_number(start) != 0) return false;
    }
    std::string reason;
    MediumKind kind = classify_medium(path, &reason);
    return (kind == MEDIUM_FAT_IMAGE || kind == MEDIUM_DEVICE) && reason.empty();
}

int open_archive_stream(const std::vector<std::string>& inputs, ArchiveStream* s,
                        std::string* warning, std::string* error) {
    *s = ArchiveStream();
    int status = 0;
    if (inputs.size() > 1 || is_disk_image(inputs[0])) {
        status = add_image_disks(s, inputs, warning, error);
    } else if (!add_file_part(s, inputs[0], 0)) {
        *error = "cannot open " + inputs[0];
        status = 2;
    } else if (part_disk_number(s->parts[0]) == 1 && ends_in_three_digits(inputs[0])) {
        // The first disk: its data after the label, then the disks beside it.
        s->parts[0].offset = DISK_LABEL_SIZE;
        s->parts[0].length -= DISK_LABEL_SIZE;
        s->size = s->parts[0].length;
        add_disks(s, inputs[0], warning);
    }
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
