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
#include "tools/setkit/set_disks.h"

#include "disk_set/disk_set_format.h"
#include "platform/common/command_line/command_options.h"
#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

const char USAGE[] =
    "usage: setkit check [--program PROGRAM] MEDIA...\n"
    "\n"
    "MEDIA are folders holding Source.NNN files, Source.NNN files, FAT disk images\n"
    "holding Source.NNN files (as mkdisks --images makes them; raw, ImageDisk, TeleDisk,\n"
    "CopyQM, CFI, each also gzip, bzip2 or xz), ZIP, 7z, tar or RAR files of such images\n"
    "or of a set's files, folders of such images and containers (taken, as the\n"
    "installer takes them, when the folder has no Source.001), or a folder of one folder\n"
    "per floppy, as setkit make keeps a set (OUTDIR/disks). Each disk's label and number\n"
    "are checked, that all are of one set (a disk of another set, by its label or its\n"
    "image's volume serial, is named), then that disks 1, 2, ... follow without a gap\n"
    "(a missing last one named too) and, with --program, that their data adds\n"
    "up to the program's archive_size and that disk 1 holds the form file the program\n"
    "names, loaded with the installer's own loader (a missing or damaged one leaves its\n"
    "screen black). When the disks are sound, the archive they make up is tested with the\n"
    "installer's own extractor: every entry decoded and its CRC-32 compared, nothing\n"
    "written. One line per disk and per entry: ok, or what is wrong, naming the disks\n"
    "that hold a damaged entry's packed data.\n"
    "\n"
    "Exit status: 0 all sound, 1 a fault found, 2 usage or a medium that cannot be read.\n";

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

// The archive of the sound disks, tested straight from them.
int test_disks(const std::map<int, Disk*>& sound, ArchiveStream* set) {
    add_disk_parts(sound, set);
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
            std::printf("total %s: ok, the archive_size of %s\n", bytes_text(total).c_str(),
                        program.c_str());
        } else {
            std::printf("total %s, but the archive_size of %s is %lld\n", bytes_text(total).c_str(),
                        program.c_str(), wanted);
            ++faults;
            if (wanted > 0) faults += report_missing_disks(sound, total, uint64_t(wanted));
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
