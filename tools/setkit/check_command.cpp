// setkit check [--program PROGRAM] MEDIA...: reads a set's disks as the installer would,
// checks each label, its number and the sequence and, with a program, the total against
// its archive_size; then tests the archive the disks make up, entry by entry, straight
// from the disks.
#include "tools/setkit/archive_test.h"
#include "tools/setkit/commands.h"
#include "tools/setkit/config_stamp.h"
#include "tools/setkit/kit_files.h"

#include "install/install.h"
#include "platform/command_line/command_options.h"
#include "platform/host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

const char USAGE[] =
    "usage: setkit check [--program PROGRAM] MEDIA...\n"
    "\n"
    "MEDIA are folders holding Source.NNN files, Source.NNN files, or FAT disk images\n"
    "holding Source.NNN files (as mkdisks --images makes them). Each disk's label and\n"
    "number are checked, then that disks 1, 2, ... follow without a gap and, with\n"
    "--program, that their data adds up to the program's archive_size. When the disks are\n"
    "sound, the archive they make up is tested with the installer's own extractor: every\n"
    "entry decoded and its CRC-32 compared, nothing written. One line per disk and per\n"
    "entry: ok, or what is wrong, naming the disks that hold a damaged entry's packed data.\n"
    "\n"
    "Exit status: 0 all sound, 1 a fault found, 2 usage or a medium that cannot be read.\n";

struct Disk {
    std::string path;          // the host file, or IMAGE:NAME
    int image = -1;            // the image it lies in (an index in the set's stream), or -1
    FatEntry file = {};        // its entry in that image
    int named = 0;             // the NNN of its name
    int number = 0;            // the number its label gives, 0 for no label
    uint64_t length = 0;       // the data after the label
    std::string problem;       // empty when the disk is sound
};

enum OptionId { OPT_HELP = 256, OPT_PROGRAM };

const option LONG_OPTIONS[] = {
    {"help", no_argument, nullptr, OPT_HELP},
    {"program", required_argument, nullptr, OPT_PROGRAM},
    {nullptr, 0, nullptr, 0},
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

// An image's Source.NNN files; the image is kept open in the set's stream.
int add_image_disks(const std::string& medium, ArchiveStream* set, std::vector<Disk>* disks) {
    int result = 0;
    int image = add_image(set, medium, &result);
    if (image < 0) return kit_error(2, medium + ": is neither a Source.NNN file nor a disk image");
    std::vector<std::pair<int, FatEntry>> files = image_source_files(set->images[size_t(image)]);
    if (files.empty()) return kit_error(2, medium + ": holds no Source.NNN file");
    for (const auto& f : files) {
        Disk d = disk_file(medium + ":" + f.second.name, f.first);
        d.image = image;
        d.file = f.second;
        disks->push_back(d);
    }
    return 0;
}

int add_medium(const std::string& medium, ArchiveStream* set, std::vector<Disk>* disks) {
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
    if (n == 0) return add_image_disks(medium, set, disks);
    disks->push_back(disk_file(medium, n));
    return 0;
}

// The first 16 bytes of a disk and its whole length; false when it cannot be read.
bool read_label_bytes(const ArchiveStream& set, const Disk& disk, uint8_t* label,
                      uint64_t* length, bool* short_disk) {
    if (disk.image >= 0) {
        uint32_t done = 0;
        *length = disk.file.size;
        if (fat_read(set.images[size_t(disk.image)], disk.file, 0, DISK_LABEL_SIZE, label, &done))
            return false;
        *short_disk = done < DISK_LABEL_SIZE;
        return true;
    }
    std::error_code error;
    *length = fs::file_size(disk.path, error);
    std::ifstream in(disk.path, std::ios::binary);
    if (error || !in) return false;
    in.read(reinterpret_cast<char*>(label), DISK_LABEL_SIZE);
    *short_disk = in.gcount() < DISK_LABEL_SIZE;
    return true;
}

// The label as the installer reads it: the text in any letter case, the number a signed
// byte that must be the one in the file's name, under which the installer asks for it.
// A file in an image whose size is more than its clusters hold is damaged before that.
void read_label(const ArchiveStream& set, Disk* disk) {
    if (disk->image >= 0 && fat_file_damaged(set.images[size_t(disk->image)], disk->file)) {
        disk->problem = "claims " + std::to_string(disk->file.size) + " bytes, more than its clusters hold";
        return;
    }
    uint8_t label[DISK_LABEL_SIZE];
    uint64_t length = 0;
    bool short_disk = false;
    if (!read_label_bytes(set, *disk, label, &length, &short_disk)) {
        disk->problem = "cannot be read";
        return;
    }
    if (short_disk) {
        disk->problem = "shorter than its 16-byte label";
        return;
    }
    if (strncasecmp(reinterpret_cast<const char*>(label), DISK_LABEL_TEXT, DISK_LABEL_TEXT_SIZE)) {
        disk->problem = std::string("no ") + DISK_LABEL_TEXT + " label";
        return;
    }
    disk->number = int8_t(label[DISK_LABEL_TEXT_SIZE]);
    disk->length = length - DISK_LABEL_SIZE;
    if (disk->number != disk->named)
        disk->problem = "its label says disk " + std::to_string(disk->number) +
                        ", its name disk " + std::to_string(disk->named);
}

// The disks' labels, numbers and sequence; the count of faults.
int check_disks(const ArchiveStream& set, std::vector<Disk>* disks,
                std::map<int, const Disk*>* sound, uint64_t* total) {
    std::sort(disks->begin(), disks->end(), [](const Disk& a, const Disk& b) {
        return a.named != b.named ? a.named < b.named : a.path < b.path;
    });
    int faults = 0;
    for (Disk& d : *disks) {
        read_label(set, &d);
        if (d.problem.empty() && sound->count(d.number))
            d.problem = "a second disk " + std::to_string(d.number);
        if (d.problem.empty()) {
            (*sound)[d.number] = &d;
            *total += d.length;
            std::printf("%s: disk %d, %llu bytes: ok\n", d.path.c_str(), d.number,
                        (unsigned long long)d.length);
        } else {
            std::printf("%s: %s\n", d.path.c_str(), d.problem.c_str());
            ++faults;
        }
    }
    int last = sound->empty() ? 0 : sound->rbegin()->first;
    for (int n = 1; n < last; ++n)
        if (!sound->count(n)) {
            std::printf("disk %d: missing\n", n);
            ++faults;
        }
    return faults;
}

// The sound disks in order as the parts of the set's stream, each after its label.
int test_disks(const std::map<int, const Disk*>& sound, ArchiveStream* set) {
    for (const auto& s : sound) {
        const Disk& d = *s.second;
        if (d.image >= 0) {
            add_image_part(set, d.image, d.file, DISK_LABEL_SIZE);
        } else if (!add_file_part(set, d.path, DISK_LABEL_SIZE)) {
            std::printf("%s: cannot be read\n", d.path.c_str());
            return 1;
        }
    }
    return test_set_archive(set) ? 1 : 0;
}

int check_media(const std::vector<std::string>& media, const std::string& program,
                ArchiveStream* set) {
    std::vector<Disk> disks;
    for (const std::string& medium : media)
        if (int status = add_medium(medium, set, &disks)) return status;
    ConfigValues values;
    if (!program.empty()) {
        std::vector<uint8_t> bytes;
        size_t block_at;
        if (load_program(program, &bytes, &block_at, &values) != 0) return 2;
    }
    std::map<int, const Disk*> sound;
    uint64_t total = 0;
    int faults = check_disks(*set, &disks, &sound, &total);
    if (!program.empty()) {
        long long wanted = std::atoll(values.archive_size.c_str());
        if ((long long)total == wanted) {
            std::printf("total %llu bytes: ok, the archive_size of %s\n",
                        (unsigned long long)total, program.c_str());
        } else {
            std::printf("total %llu bytes, but the archive_size of %s is %lld\n",
                        (unsigned long long)total, program.c_str(), wanted);
            ++faults;
        }
    }
    if (faults) {
        std::printf("archive: not tested, the disks are not a whole set\n");
        return 1;
    }
    return test_disks(sound, set);
}

}  // namespace

int check_command(int argc, char** argv) {
    std::string program;
    std::vector<std::string> media;
    begin_options();
    std::string word;
    // "-": --program and the media in any order.
    for (int id; (id = next_option(argc, argv, "-h", LONG_OPTIONS, &word)) != -1;) {
        if (id == 'h' || id == OPT_HELP) {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (is_option_fault(id))
            return usage_fault("setkit", option_fault_text(id, word), USAGE);
        if (id == OPT_PROGRAM) program = optarg;
        else media.push_back(optarg);
    }
    for (int i = optind; i < argc; ++i) media.push_back(argv[i]);
    if (media.empty()) return usage_error();
    // The disks are read through the emulated PC's DOS handles and image reader.
    host_start_headless();
    ArchiveStream set;
    int status = check_media(media, program, &set);
    close_archive_stream(&set);
    host_shutdown();
    return status;
}
