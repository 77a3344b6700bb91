// setkit check [--program PROGRAM] MEDIA...: reads a set's disks as the installer would,
// checks each label, its number and the sequence and, with a program, the total against
// its archive_size and that disk 1 holds the form file it names, loaded as the installer
// loads it; then tests the archive the disks make up, entry by entry, straight from the
// disks.
#include "tools/setkit/archive_test.h"
#include "tools/setkit/commands.h"
#include "tools/setkit/config_stamp.h"
#include "tools/setkit/form_check.h"
#include "tools/setkit/kit_files.h"

#include "disk_set/disk_set_format.h"
#include "platform/command_line/command_options.h"
#include "platform/disk_set_media.h"
#include "platform/dos.h"
#include "platform/host.h"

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
    "MEDIA are folders holding Source.NNN files, Source.NNN files, or FAT disk images\n"
    "holding Source.NNN files (as mkdisks --images makes them; raw, ImageDisk, TeleDisk,\n"
    "CopyQM, CFI, each also gzip, bzip2 or xz), or ZIP, 7z, tar or RAR files of such\n"
    "images or of a set's files. Each disk's label and number are checked, then that\n"
    "disks 1, 2, ... follow without a gap and, with --program, that their data adds up to\n"
    "the program's archive_size and that disk 1 holds the form file the program names,\n"
    "loaded with the installer's own loader (a missing or damaged one leaves its screen\n"
    "black). When the disks are sound, the archive they make up is tested with the\n"
    "installer's own extractor: every entry decoded and its CRC-32 compared, nothing\n"
    "written. One line per disk and per entry: ok, or what is wrong, naming the disks\n"
    "that hold a damaged entry's packed data.\n"
    "\n"
    "Exit status: 0 all sound, 1 a fault found, 2 usage or a medium that cannot be read.\n";

struct Disk {
    std::string path;          // the host file, or MEDIUM:NAME
    std::string medium;        // the folder or image that holds it, as a drive would
    uint16_t handle = 0;       // open DOS handle, 0 when it cannot be opened
    int open_error = 0;        // the medium's error when it cannot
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

Disk opened_disk(const std::string& path, const std::string& medium, uint16_t handle, int named,
                 int open_error = 0) {
    Disk d;
    d.path = path;
    d.medium = medium;
    d.handle = handle;
    d.open_error = open_error;
    d.named = named;
    return d;
}

// A Source.NNN file, a folder of them, a disk image holding them or a container of
// such disks, each opened. A regular file (what the classifier takes as a raw image)
// named Source.NNN is a disk.
int add_medium(const std::string& path, std::vector<Disk>* disks) {
    int named = source_disk_number(fs::path(path).filename().string());
    if (named != 0 && classify_medium(path, nullptr) == MEDIUM_FAT_IMAGE) {
        std::string folder = fs::path(path).parent_path().string();
        disks->push_back(opened_disk(path, folder.empty() ? "." : folder, host_open_file(path.c_str()), named));
        return 0;
    }
    MediumKind kind;
    std::vector<SetMedium> media;
    std::string reason;
    if (open_set_media(path, &kind, &media, &reason) != 0)
        return kit_error(2, path + (kind == MEDIUM_NONE ? ": " + reason
                                   : !drive_holds_unreadable(kind) ? ": " + reason
                                       : ": is neither a Source.NNN file nor a disk image"));
    for (const SetMedium& m : media) {
        std::vector<SetDiskFile> files = set_disk_files(m.medium);
        if (files.empty()) return kit_error(2, m.name + ": holds no Source.NNN file");
        for (const SetDiskFile& f : files) {
            std::string disk_path = kind == MEDIUM_FOLDER ? (fs::path(path) / f.host_name).string()
                                                          : m.name + ":" + f.host_name;
            int error = 0;
            uint16_t handle = open_set_disk(m.medium, f, &error);
            disks->push_back(opened_disk(disk_path, path, handle, f.number, error));
        }
    }
    return 0;
}

// The label as the installer reads it: the text in any letter case, the number a signed
// byte that must be the one in the file's name, under which the installer asks for it.
void read_label(Disk* disk) {
    if (disk->handle == 0 && disk->open_error != 0) {
        disk->problem = set_disk_open_problem(disk->open_error);
        return;
    }
    uint8_t label[DISK_LABEL_SIZE];
    int32_t length = disk->handle ? dos_set_position(disk->handle, 0, DOS_SEEK_END) : -1;
    if (length < 0 || dos_set_position(disk->handle, 0, DOS_SEEK_START) != 0) {
        disk->problem = "cannot be read";
        return;
    }
    if (length < DISK_LABEL_SIZE || dos_read_file(disk->handle, label, DISK_LABEL_SIZE) != DISK_LABEL_SIZE) {
        disk->problem = "shorter than its 16-byte label";
        return;
    }
    if (!has_disk_label_text(label)) {
        disk->problem = std::string("no ") + DISK_LABEL_TEXT + " label";
        return;
    }
    disk->number = disk_label_number(label);
    disk->length = uint64_t(length) - DISK_LABEL_SIZE;
    if (disk->number != disk->named)
        disk->problem = "its label says disk " + std::to_string(disk->number) +
                        ", its name disk " + std::to_string(disk->named);
}

// The disks' labels, numbers and sequence; the count of faults.
int check_disks(std::vector<Disk>* disks, std::map<int, Disk*>* sound, uint64_t* total) {
    std::sort(disks->begin(), disks->end(), [](const Disk& a, const Disk& b) {
        return a.named != b.named ? a.named < b.named : a.path < b.path;
    });
    int faults = 0;
    for (Disk& d : *disks) {
        read_label(&d);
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

// The sound disks in order as the parts of the set's stream, each after its label; the
// stream takes their handles.
int test_disks(const std::map<int, Disk*>& sound, ArchiveStream* set) {
    for (const auto& s : sound) {
        add_handle_part(set, s.second->path, s.second->handle, DISK_LABEL_SIZE);
        s.second->handle = 0;
    }
    return test_set_archive(set) ? 1 : 0;
}

int check_media(const std::vector<std::string>& media, const std::string& program,
                std::vector<Disk>* found, ArchiveStream* set) {
    std::vector<Disk>& disks = *found;
    for (const std::string& medium : media)
        if (int status = add_medium(medium, &disks)) return status;
    ConfigValues values;
    if (!program.empty()) {
        std::vector<uint8_t> bytes;
        size_t block_at;
        if (load_program(program, &bytes, &block_at, &values) != 0) return 2;
    }
    std::map<int, Disk*> sound;
    uint64_t total = 0;
    int faults = check_disks(&disks, &sound, &total);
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
    if (faults) std::printf("archive: not tested, the disks are not a whole set\n");
    else faults = test_disks(sound, set);
    // The start disk is disk 1, which the installer reads from the start drive.
    if (!program.empty() && sound.count(1)) faults += check_form_file(sound[1]->medium, values.form_file);
    return faults ? 1 : 0;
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
    // The disks are read through the emulated PC's DOS handles and medium table.
    host_start_headless();
    std::vector<Disk> disks;
    ArchiveStream set;
    int status = check_media(media, program, &disks, &set);
    for (const Disk& d : disks)
        if (d.handle) dos_close_file(d.handle);
    close_archive_stream(&set);
    host_shutdown();
    return status;
}
