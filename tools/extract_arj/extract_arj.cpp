// extract_arj: lists, tests and extracts ARJ archives, multi-volume archives and disk
// sets with the installer's own archive code, on the headless machine. The usage
// text below is the interface.
//
// A failure that the archive code returns ends the entry or the volume, and the run
// goes on.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "archive/extract.h"
#include "platform/command_line/command_options.h"
#include "platform/command_line/number_text.h"
#include "platform/host.h"
#include "tools/extract_arj/archive_parts.h"
#include "tools/extract_arj/input_reading.h"
#include "tools/extract_arj/printable_text.h"
#include "tools/extract_arj/progress_line.h"

static const char USAGE[] =
    "usage: extract_arj [-l [-v] | -t] [-d DIR] [-j] [-o | -n] [-q] [-T N] INPUT...\n"
    "       extract_arj ARCHIVE [DIR]\n"
    "       extract_arj --installer ARCHIVE [DIR]\n"
    "INPUT is an archive, the first volume of a multi-volume archive (NAME.ARJ, the\n"
    "volumes NAME.A01, ... beside it), the first disk of a disk set (Source.001, the\n"
    "next disks beside it) or disk images in order (disk1.img disk2.img ...: FAT\n"
    "floppy images whose Source.NNN files make up one set).\n"
    "  (default)    extract with the stored paths under DIR, each file with its stored date\n"
    "  -l           list the entries: size, packed size, ratio, method, date, CRC-32, name\n"
    "  -v           with -l: one block of \"Key = value\" lines per entry, for scripts\n"
    "  -t           test: decode every entry and compare its CRC-32; nothing is written\n"
    "  -d DIR       extract into DIR (default: the current folder), which must exist\n"
    "  -j           junk paths: every file into DIR by its bare name\n"
    "  -n           never overwrite an existing file (the default)\n"
    "  -o           overwrite existing files without asking\n"
    "  -q           quiet: report only problems\n"
    "  -T N         decode entries on N threads (default: one per core; 1: in order on one)\n"
    "  --installer  extract as the installer does: bare names in DIR, its name rules\n"
    "  --version    show the version\n"
    "Exit status: 0 when every entry was extracted (or tested) and verified, 1 when an\n"
    "entry was damaged, passed over, unsafe or not written, 2 for usage errors and inputs\n"
    "or folders that cannot be used.\n";

enum Mode { EXTRACT, LIST, TEST, INSTALLER };
constexpr uint64_t MAX_THREADS = 256;

struct Options {
    Mode mode = EXTRACT;
    const char* dir = ".";
    bool junk = false;
    bool overwrite = false;
    bool quiet = false;
    bool technical = false;
    int threads = 0;  // 0: one per core
    std::vector<std::string> inputs;
};
static Options options;
static int exit_status;
static int output_root = -1;

static void raise_status(int status) {
    if (status > exit_status) exit_status = status;
}

// The installer's own extraction reports through this. It passes over by design
// what it refuses; a file it could not create is a problem.
static void print_installer_entry(const char* name, uint16_t method, int32_t size,
                                  const char* passed_over_because) {
    std::string outcome = passed_over_because
                              ? std::string("passed over: ") + passed_over_because
                              : std::string("extracted");
    bool not_created = passed_over_because &&
                       std::strcmp(passed_over_because, "cannot be created") == 0;
    if (not_created) raise_status(1);
    print_entry(name, method, size, outcome.c_str(), not_created);
}

// The installer's extraction without its screen: only the report of each entry.
static const ExtractionCalls INSTALLER_CALLS = {nullptr, nullptr, nullptr, print_installer_entry,
                                                nullptr};

// The installer's own extraction of one archive into DIR as drive C:.
static void extract_as_installer(const std::string& input) {
    if (host_map_drive('C', options.dir) != 0 || host_set_current_drive('C') != 0) {
        std::fprintf(stderr, "extract_arj: cannot use folder %s\n", printable_text(options.dir).c_str());
        return raise_status(2);
    }
    uint16_t handle = host_open_file(input.c_str());
    if (handle == 0) {
        std::fprintf(stderr, "extract_arj: cannot open %s\n", printable_text(input).c_str());
        return raise_status(2);
    }
    if (extract_archive(handle, INSTALLER_CALLS) != 0) {
        std::printf("damaged archive: %s\n", extract_failure);
        raise_status(1);
    }
}

// ---- Command line ----

// The older form's second operand is DIR when it is a folder or nothing at all.
static bool names_a_folder_or_nothing(const char* path) {
    struct stat st;
    return stat(path, &st) != 0 ? errno == ENOENT : S_ISDIR(st.st_mode);
}

enum OptionId { OPT_INSTALLER = 256, OPT_HELP, OPT_VERSION };

static const option LONG_OPTIONS[] = {
    {"installer", no_argument, nullptr, OPT_INSTALLER},
    {"help", no_argument, nullptr, OPT_HELP},
    {"version", no_argument, nullptr, OPT_VERSION},
    {nullptr, 0, nullptr, 0},
};

// One option; 0 to go on, -1 when the run ends here with status 0, 2 after a usage
// message.
static int take_option(int id, bool* dir_given) {
    switch (id) {
    case OPT_HELP: std::fputs(USAGE, stdout); return -1;
    case OPT_VERSION: print_version("extract_arj"); return -1;
    case OPT_INSTALLER: options.mode = INSTALLER; break;
    case 'l': options.mode = LIST; break;
    case 't': options.mode = TEST; break;
    case 'j': options.junk = true; break;
    case 'o': options.overwrite = true; break;
    case 'n': options.overwrite = false; break;
    case 'q': options.quiet = true; break;
    case 'v': options.technical = true; break;
    case 'T': {
        uint64_t n = 0;
        if (parse_number(optarg, 1, MAX_THREADS, NUMBER_DECIMAL, &n) != 0)
            return usage_fault("extract_arj", "-T takes a number of threads from 1 to " +
                                                  std::to_string(MAX_THREADS), USAGE);
        options.threads = int(n);
        break;
    }
    case 'd':
        options.dir = optarg;
        *dir_given = true;
        break;
    case 1: options.inputs.push_back(optarg); break;
    }
    return 0;
}

// 0 to go on, -1 after --help or --version, or 2 after a usage message. Options and
// inputs may come in any order ("-"), and "--" makes the rest inputs.
static int parse_options(int argc, char** argv) {
    bool dir_given = false;
    begin_options();
    std::string word;
    for (int id; (id = next_option(argc, argv, "-hltjonqvd:T:", LONG_OPTIONS, &word)) != -1;) {
        if (id == 'h') id = OPT_HELP;
        if (id == OPTION_UNKNOWN || id == OPTION_TAKES_NO_VALUE)
            return usage_fault("extract_arj", "unknown option " + word, USAGE);
        if (id == OPTION_NEEDS_VALUE) return usage_fault("extract_arj", option_fault_text(id, word), USAGE);
        if (int stop = take_option(id, &dir_given)) return stop;
    }
    for (int i = optind; i < argc; i++) options.inputs.push_back(argv[i]);
    // The older form: ARCHIVE DIR.
    if (!dir_given && options.inputs.size() == 2 &&
        names_a_folder_or_nothing(options.inputs[1].c_str())) {
        options.dir = strdup(options.inputs[1].c_str());
        options.inputs.pop_back();
    }
    if (options.inputs.empty()) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    if (options.mode == INSTALLER && options.inputs.size() != 1) {
        std::fprintf(stderr, "extract_arj: --installer takes one archive\n");
        return 2;
    }
    return 0;
}

static ReadOptions reading_options() {
    ReadOptions r;
    r.mode = options.mode == LIST ? READ_LIST : options.mode == TEST ? READ_TEST : READ_EXTRACT;
    r.output_root = output_root;
    r.junk = options.junk;
    r.overwrite = options.overwrite;
    r.quiet = options.quiet;
    r.technical = options.technical;
    r.progress = progress_wanted(options.quiet);
    r.threads_chosen = options.threads > 0;
    r.threads = options.threads > 0 ? options.threads : int(std::thread::hardware_concurrency());
    if (r.threads < 1) r.threads = 1;
    return r;
}

// DIR must be a folder this process can write into.
static int open_output_root() {
    output_root = open(options.dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const char* why = nullptr;
    if (output_root < 0) why = errno == ENOTDIR ? "not a folder" : "no such folder";
    else if (faccessat(output_root, ".", W_OK | X_OK, AT_EACCESS) != 0) why = "not writable";
    if (!why) return 0;
    std::fprintf(stderr, "extract_arj: cannot extract into %s: %s\n",
                 printable_text(options.dir).c_str(), why);
    return 2;
}

int main(int argc, char** argv) {
    if (int status = parse_options(argc, argv)) return status < 0 ? 0 : status;
    if ((options.mode == EXTRACT || options.mode == INSTALLER) && open_output_root() != 0)
        return 2;
    host_start_headless();
    for (size_t i = 0; i < options.inputs.size(); i++) {
        if (options.mode == INSTALLER) {
            extract_as_installer(options.inputs[i]);
            continue;
        }
        // Disk images next to one another are the disks of one set.
        std::vector<std::string> input = {options.inputs[i]};
        if (is_disk_image(input[0]))
            while (i + 1 < options.inputs.size() && is_disk_image(options.inputs[i + 1]))
                input.push_back(options.inputs[++i]);
        raise_status(read_input(input, reading_options()));
    }
    if (options.mode == EXTRACT) set_folder_times(output_root);
    std::fflush(stdout);
    host_shutdown();
    return exit_status;
}
