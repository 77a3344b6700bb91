// mkdisks ARCHIVE OUTDIR [--capacity BYTES] [--archive-size BYTES]
//
// Splits an ARJ archive over a set of source disks: OUTDIR/Source.001, Source.002, ...,
// each at most BYTES long (default 1,457,664, what a 1.44 MB floppy holds), each a
// 16-byte label ("BRISKLOOM DISK", the disk number, a spare byte) and then its share of
// the archive. --archive-size pads the archive with zero bytes after its end-of-archive
// header up to exactly that many bytes. Prints the two numbers the installer's config
// block must hold: the archive's size on the disks and the size it unpacks to.
#include "tools/mkdisks/arj_sizes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr uint64_t DEFAULT_CAPACITY = 1457664;
constexpr uint64_t LABEL_SIZE = 16;
constexpr int MAX_DISKS = 127;   // the label's disk number is a signed byte
constexpr char LABEL_TEXT[] = "BRISKLOOM DISK";
constexpr int64_t MAX_CONFIG_NUMBER = 2147483647;   // the config block's numbers are 32-bit

int usage() {
    std::fprintf(stderr,
                 "usage: mkdisks ARCHIVE OUTDIR [--capacity BYTES] [--archive-size BYTES]\n");
    return 2;
}

bool parse_count(const char* text, uint64_t* value) {
    if (*text < '0' || *text > '9') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0') return false;
    *value = v;
    return true;
}

bool write_disk(const std::string& path, int number, const uint8_t* data, uint64_t length) {
    uint8_t label[LABEL_SIZE] = {};
    std::memcpy(label, LABEL_TEXT, 14);
    label[14] = uint8_t(number);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(label), LABEL_SIZE);
    if (length) out.write(reinterpret_cast<const char*>(data), std::streamsize(length));
    out.close();
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const char* archive_path = argv[1];
    std::string out_dir = argv[2];
    uint64_t capacity = DEFAULT_CAPACITY;
    uint64_t padded_size = 0;
    for (int i = 3; i < argc; ++i) {
        uint64_t* target = nullptr;
        if (std::strcmp(argv[i], "--capacity") == 0) target = &capacity;
        else if (std::strcmp(argv[i], "--archive-size") == 0) target = &padded_size;
        if (!target || i + 1 >= argc || !parse_count(argv[i + 1], target)) return usage();
        ++i;
    }
    if (capacity <= LABEL_SIZE) {
        std::fprintf(stderr, "mkdisks: a disk must hold more than its %d-byte label\n",
                     int(LABEL_SIZE));
        return 2;
    }

    std::ifstream in(archive_path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mkdisks: cannot read %s\n", archive_path);
        return 1;
    }
    std::vector<uint8_t> archive((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    ArjSizes sizes;
    std::string problem = read_arj_sizes(archive, &sizes);
    if (!problem.empty()) {
        std::fprintf(stderr, "mkdisks: %s: %s\n", archive_path, problem.c_str());
        return 1;
    }
    if (padded_size) {
        if (padded_size < archive.size()) {
            std::fprintf(stderr, "mkdisks: the archive has %llu bytes, more than %llu\n",
                         (unsigned long long)archive.size(), (unsigned long long)padded_size);
            return 1;
        }
        archive.resize(padded_size, 0);
    }
    if (int64_t(archive.size()) > MAX_CONFIG_NUMBER ||
        int64_t(sizes.unpacked_size) > MAX_CONFIG_NUMBER) {
        std::fprintf(stderr, "mkdisks: the sizes do not fit the installer's 32-bit numbers\n");
        return 1;
    }

    uint64_t per_disk = capacity - LABEL_SIZE;
    uint64_t disks = archive.empty() ? 1 : (archive.size() + per_disk - 1) / per_disk;
    if (disks > MAX_DISKS) {
        std::fprintf(stderr, "mkdisks: %llu disks needed, a set holds at most %d\n",
                     (unsigned long long)disks, MAX_DISKS);
        return 1;
    }
    for (uint64_t d = 0; d < disks; ++d) {
        uint64_t start = d * per_disk;
        uint64_t length = std::min<uint64_t>(per_disk, archive.size() - start);
        char name[16];
        std::snprintf(name, sizeof name, "Source.%03d", int(d + 1));
        std::string path = out_dir + "/" + name;
        if (!write_disk(path, int(d + 1), archive.data() + start, length)) {
            std::fprintf(stderr, "mkdisks: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("archive_size %llu\nunpacked_size %llu\ndisks %llu\n",
                (unsigned long long)archive.size(), (unsigned long long)sizes.unpacked_size,
                (unsigned long long)disks);
    return 0;
}
