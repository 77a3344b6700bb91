// setkit check [--program PROGRAM] MEDIA...: reads a set's disks as the installer would,
// checks each label, its number and the sequence and, with a program, the total against
// its archive_size; then tests the archive the disks make up, entry by entry.
#include "tools/setkit/archive_test.h"
#include "tools/setkit/commands.h"
#include "tools/setkit/config_stamp.h"
#include "tools/setkit/kit_files.h"

#include "tools/mkdisks/arj_sizes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

const char USAGE[] =
    "usage: setkit check [--program PROGRAM] MEDIA...\n"
    "\n"
    "MEDIA are folders holding Source.NNN files, or Source.NNN files. Each disk's label\n"
    "and number are checked, then that disks 1, 2, ... follow without a gap and, with\n"
    "--program, that their data adds up to the program's archive_size. When the disks are\n"
    "sound, the archive they make up is tested with the installer's own extractor: every\n"
    "entry decoded and its CRC-32 compared. One line per disk and per entry: ok, or what\n"
    "is wrong, naming the disks that hold a damaged entry's packed data.\n"
    "\n"
    "Exit status: 0 all sound, 1 a fault found, 2 usage or a medium that cannot be read.\n";

// The 16-byte label of every Source.NNN: this text, the disk number, a spare byte.
const char LABEL_TEXT[] = "BRISKLOOM DISK";
constexpr size_t LABEL_TEXT_LENGTH = 14, LABEL_SIZE = 16;

struct Disk {
    std::string path;
    int named = 0;             // the NNN of its name
    int number = 0;            // the number its label gives, 0 for no label
    uint64_t length = 0;       // the data after the label
    std::string problem;       // empty when the disk is sound
};

int usage_error() {
    std::fputs(USAGE, stderr);
    return 2;
}

// The NNN of a name Source.NNN (any case), or 0.
int source_number(const std::string& name) {
    if (name.size() != 10 || strncasecmp(name.c_str(), "Source.", 7) != 0) return 0;
    int n = 0;
    for (size_t i = 7; i < 10; ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

Disk disk_file(const std::string& path, int named) {
    Disk d;
    d.path = path;
    d.named = named;
    return d;
}

int add_medium(const std::string& medium, std::vector<Disk>* disks) {
    std::error_code error;
    if (fs::is_directory(medium, error)) {
        size_t before = disks->size();
        for (const fs::directory_entry& e : fs::directory_iterator(medium, error))
            if (int n = source_number(e.path().filename().string()))
                if (e.is_regular_file()) disks->push_back(disk_file(e.path().string(), n));
        if (error) return kit_error(2, medium + ": cannot be read");
        if (disks->size() == before) return kit_error(2, medium + ": holds no Source.NNN file");
        return 0;
    }
    if (!fs::is_regular_file(medium, error)) return kit_error(2, medium + ": no such file or folder");
    int n = source_number(fs::path(medium).filename().string());
    if (n == 0) return kit_error(2, medium + ": is not a Source.NNN file (disk images come later)");
    disks->push_back(disk_file(medium, n));
    return 0;
}

// The label as the installer reads it: the text in any letter case, the number a signed
// byte that must be the one in the file's name, under which the installer asks for it.
void read_label(Disk* disk, std::vector<uint8_t>* data) {
    if (!read_whole_file(disk->path, data)) {
        disk->problem = "cannot be read";
        return;
    }
    if (data->size() < LABEL_SIZE) {
        disk->problem = "shorter than its 16-byte label";
        return;
    }
    if (strncasecmp(reinterpret_cast<const char*>(data->data()), LABEL_TEXT, LABEL_TEXT_LENGTH)) {
        disk->problem = "no BRISKLOOM DISK label";
        return;
    }
    disk->number = int8_t((*data)[LABEL_TEXT_LENGTH]);
    disk->length = data->size() - LABEL_SIZE;
    if (disk->number != disk->named)
        disk->problem = "its label says disk " + std::to_string(disk->number) +
                        ", its name disk " + std::to_string(disk->named);
}

// "disk 2" or "disks 2-3": the disks on which archive bytes [from, from + size) lie.
std::string disks_holding(const std::vector<Disk>& disks, uint64_t from, uint64_t size) {
    uint64_t at = 0;
    int first = 0, last = 0;
    for (const Disk& d : disks) {
        uint64_t end = at + d.length;
        if (from < end && from + std::max<uint64_t>(size, 1) > at) {
            if (!first) first = d.number;
            last = d.number;
        }
        at = end;
    }
    if (!first) return "no disk";
    if (first == last) return "disk " + std::to_string(first);
    return "disks " + std::to_string(first) + "-" + std::to_string(last);
}

int check_archive(const std::vector<Disk>& disks, const std::vector<uint8_t>& archive) {
    ArjSizes sizes;
    std::string problem = read_arj_sizes(std::string(archive.begin(), archive.end()), &sizes);
    if (!problem.empty()) {
        std::printf("archive: %s\n", problem.c_str());
        return 1;
    }
    std::vector<EntryResult> results;
    std::string failure;
    if (int status = test_archive(archive, &results, &failure)) return status;
    int faults = 0;
    for (size_t i = 0; i < sizes.spans.size(); ++i) {
        const ArjEntrySpan& span = sizes.spans[i];
        std::string where = disks_holding(disks, span.data_at, span.packed_size);
        if (i < results.size() && results[i].problem.empty()) {
            std::printf("%s: ok\n", span.name.c_str());
        } else if (i < results.size()) {
            std::printf("%s: %s, packed data on %s\n", span.name.c_str(),
                        results[i].problem.c_str(), where.c_str());
            ++faults;
        } else if (i == results.size()) {
            std::printf("%s: damaged (%s), packed data on %s\n", span.name.c_str(),
                        failure.c_str(), where.c_str());
            ++faults;
        } else {
            std::printf("%s: not tested, it follows a damaged entry\n", span.name.c_str());
            ++faults;
        }
    }
    return faults ? 1 : 0;
}

}  // namespace

int check_command(const Args& args) {
    if (args.size() == 1 && is_help(args[0])) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    std::string program;
    std::vector<Disk> disks;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--program" && i + 1 < args.size()) {
            program = args[++i];
        } else if (!args[i].empty() && args[i][0] == '-') {
            return usage_error();
        } else if (int status = add_medium(args[i], &disks)) {
            return status;
        }
    }
    if (disks.empty()) return usage_error();
    ConfigValues values;
    if (!program.empty()) {
        std::vector<uint8_t> bytes;
        size_t block_at;
        if (load_program(program, &bytes, &block_at, &values) != 0) return 2;
    }

    std::sort(disks.begin(), disks.end(),
              [](const Disk& a, const Disk& b) { return a.named != b.named ? a.named < b.named : a.path < b.path; });
    int faults = 0;
    std::map<int, const Disk*> sound;
    std::vector<uint8_t> archive, data;
    for (Disk& d : disks) {
        read_label(&d, &data);
        if (d.problem.empty() && sound.count(d.number))
            d.problem = "a second disk " + std::to_string(d.number);
        if (d.problem.empty()) {
            sound[d.number] = &d;
            archive.insert(archive.end(), data.begin() + LABEL_SIZE, data.end());
            std::printf("%s: disk %d, %llu bytes: ok\n", d.path.c_str(), d.number,
                        (unsigned long long)d.length);
        } else {
            std::printf("%s: %s\n", d.path.c_str(), d.problem.c_str());
            ++faults;
        }
    }
    int last = sound.empty() ? 0 : sound.rbegin()->first;
    for (int n = 1; n < last; ++n)
        if (!sound.count(n)) {
            std::printf("disk %d: missing\n", n);
            ++faults;
        }
    if (!program.empty()) {
        long long wanted = std::atoll(values.archive_size.c_str());
        if ((long long)archive.size() == wanted) {
            std::printf("total %zu bytes: ok, the archive_size of %s\n", archive.size(),
                        program.c_str());
        } else {
            std::printf("total %zu bytes, but the archive_size of %s is %lld\n", archive.size(),
                        program.c_str(), wanted);
            ++faults;
        }
    }
    if (faults) {
        std::printf("archive: not tested, the disks are not a whole set\n");
        return 1;
    }
    std::vector<Disk> in_order;
    for (const auto& s : sound) in_order.push_back(*s.second);
    return check_archive(in_order, archive);
}
