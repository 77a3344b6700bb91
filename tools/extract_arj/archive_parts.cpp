#include "tools/extract_arj/archive_parts.h"

#include <cctype>
#include <cstdio>

#include "install/install.h"
#include "platform/dos.h"
#include "platform/host.h"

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

static void add_part(ArchiveStream* s, const std::string& path, uint16_t handle, int32_t offset,
                     int32_t length) {
    s->parts.push_back({path, handle, offset, length, s->size});
    s->size += length;
}

// The disks of a set, from the first one on, while each next file is there. A disk
// whose label does not name the number expected ends the set before it.
static void add_disks(ArchiveStream* s, const std::string& first, uint16_t handle,
                      std::string* warning) {
    for (int n = 1;; n++) {
        std::string path = n == 1 ? first : disk_path(first, n);
        if (n > 1) {
            if (n > 127) return;
            handle = host_open_file(path.c_str());
            if (handle == 0) return;
            dos_set_position(handle, 0, DOS_SEEK_START);
            if (read_disk_label(handle) != n) {
                dos_close_file(handle);
                *warning = path + ": not disk " + std::to_string(n) + " of the set";
                return;
            }
        }
        add_part(s, path, handle, DISK_LABEL_SIZE, file_length(handle) - DISK_LABEL_SIZE);
    }
}

int open_archive_stream(const std::string& input, ArchiveStream* s, std::string* warning,
                        std::string* error) {
    *s = ArchiveStream();
    uint16_t handle = host_open_file(input.c_str());
    if (handle == 0) {
        *error = "cannot open " + input;
        return 2;
    }
    int32_t length = file_length(handle);
    if (length < 0) {
        dos_close_file(handle);
        *error = "cannot read " + input;
        return 2;
    }
    dos_set_position(handle, 0, DOS_SEEK_START);
    if (read_disk_label(handle) == 1 && ends_in_three_digits(input))
        add_disks(s, input, handle, warning);
    else
        add_part(s, input, handle, 0, length);
    return 0;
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
    s->parts.clear();
    s->size = 0;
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
        if (dos_set_position(p->handle, p->offset + int32_t(within), DOS_SEEK_START) < 0) break;
        int32_t got = dos_read_file(p->handle, destination + done, take);
        if (got != int32_t(take)) break;
        done += take;
        read_offset += take;
    }
    return int32_t(done);
}

const ArchiveSource* stream_source(ArchiveStream* s) {
    reading = s;
    read_offset = 0;
    source = {s->size, read_stream};
    return &source;
}
