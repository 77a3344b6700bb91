// extract_arj: lists, tests and extracts ARJ archives, multi-volume archives and disk
// sets with the installer's own archive code, on the headless machine. The usage
// text below is the interface.
//
// A failure that the archive code returns ends the entry or the volume, and the run
// goes on.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "archive/decoder_state.h"
#include "archive/extract.h"
#include "platform/common/command_line/command_options.h"
#include "platform/common/command_line/number_text.h"
#include "platform/dos/machine_control.h"
#include "platform/host/signal_end.h"
#include "platform/media/medium_kind.h"
#include "tools/extract_arj/archive_parts.h"
#include "tools/extract_arj/entry_selection.h"
#include "tools/extract_arj/input_reading.h"
#include "tools/extract_arj/printable_text.h"
#include "tools/extract_arj/progress_line.h"
#include "tools/extract_arj/run_status.h"
#include "tools/extract_arj/safe_output.h"

static const char USAGE[] =
    "usage: extract_arj [-l [-v] | -v | -t | -p] [-d DIR] [-j] [-o | -n] [-q] [-T N] [-x NAME]...\n"
    "                   INPUT [NAME...] [DIR/]\n"
    "       extract_arj --installer ARCHIVE [DIR]\n"
    "INPUT is an archive, the first volume of a multi-volume archive (NAME.ARJ, the\n"
    "volumes NAME.A01, ... beside it), the first disk of a disk set (Source.001, the\n"
    "next disks beside it) or the first of a set's disk images (disk1.img: FAT floppy\n"
    "images whose Source.NNN files make up one set, the next ones disk2.img, ...\n"
    "beside it, or named after it in order; raw, ImageDisk, TeleDisk, CopyQM, CFI, each\n"
    "also gzip, bzip2 or xz; or a ZIP, 7z, tar or RAR file of them or of a set's files).\n"
    "NAME chooses entries by their stored path, or by their bare name when NAME has no\n"
    "'/'; * and ? are wildcards, letters match in either case. A folder, or a word\n"
    "ending in '/', names the output folder.\n"
    "  (default)    extract with the stored paths under DIR, each file with its stored date\n"
    "  -l           list the entries: size, packed size, ratio, method, date, CRC-32, name\n"
    "  -v           list verbosely: one block of \"Key = value\" lines per entry, for scripts\n"
    "  -t           test: decode every entry and compare its CRC-32; nothing is written\n"
    "  -p           write the entries' bytes to standard output, messages to standard error\n"
    "  -d DIR       extract into DIR (default: the current folder), made if missing\n"
    "  -x NAME      leave out the entries NAME matches\n"
    "  -j           junk paths: every file into DIR by its bare name\n"
    "  -n           never overwrite an existing file (the default)\n"
    "  -o           overwrite existing files without asking\n"
    "  -q           quiet: report only problems\n"
    "  -T N         decode entries on N threads (default: one per core, at most 4, for\n"
    "               the packed entries; 1: in order on one)\n"
    "  --installer  extract as the installer does: bare names in DIR, its name rules\n"
    "  --version    show the version\n"
    "Exit status, the worst one wins:\n"
    "  0  every entry extracted (or tested) and verified\n"
    "  1  warnings only: an existing file left alone, an entry passed over (unsafe, in\n"
    "     the way, not given by this tool), a NAME that matched nothing\n"
    "  2  usage, or an input or DIR refused for what it is (a FIFO, a file as DIR)\n"
    "  3  a damaged or unreadable input: a CRC error, not an archive, a missing, cut or\n"
    "     substituted volume or disk\n"
    "  4  a write failure: disk full, permission\n"
    "  130, 143, 129  SIGINT, SIGTERM, SIGHUP (the file being written removed)\n"
    "With --installer: 0 every file installed, 1 a file the installer would not install\n"
    "or a damaged archive, 2 an archive or DIR it cannot use.\n";

enum Mode { EXTRACT, LIST, TEST, PIPE, INSTALLER };
constexpr uint64_t MAX_THREADS = 256;
// Without -T, one thread per core up to this many: beyond them the main thread's
// making and renaming of the files sets the pace, and more threads only cost.
constexpr int DEFAULT_THREADS_MOST = 4;

struct Options {
    Mode mode = EXTRACT;
    const char* mode_option = nullptr;       // the option that chose the mode
    const char* overwrite_option = nullptr;  // -o or -n, when given
    const char* dir = ".";
    bool dir_given = false;
    bool junk = false;
    bool overwrite = false;
    bool quiet = false;
    bool technical = false;
    int threads = 0;  // 0: one per core
    std::vector<std::string> operands;
    std::vector<std::string> input;     // the archive, or a set's disk images in order
    std::vector<std::string> names;     // the entries chosen
    std::vector<std::string> excluded;  // -x
};
static Options options;
static int exit_status;
static int output_root = -1;

static void raise_status(int status) {
    if (status > exit_status) exit_status = status;
}

// The installer's own extraction reports through this. Whatever file it passes over (a
// name that is not bare, a newer version, a file it could not create) was not
// extracted, and the status says so. A folder entry loses nothing: the installer puts
// every file under its bare name and makes no folders.
static void print_installer_entry(const char* name, uint16_t method, int32_t size,
                                  const char* passed_over_because) {
    if (passed_over_because && decoder.entry_header.entry_kind == KIND_DIRECTORY)
        return print_entry(name, method, size, "folder, none made", STATUS_DONE);
    std::string outcome = passed_over_because
                              ? std::string("passed over: ") + passed_over_because
                              : std::string("extracted");
    int status = passed_over_because ? STATUS_WARNING : STATUS_DONE;
    raise_status(status);
    print_entry(name, method, size, outcome.c_str(), status);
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
        std::fflush(stdout);
        std::fprintf(stderr, "extract_arj: damaged archive: %s\n", decoder.extract_failure);
        raise_status(1);
    }
}

// ---- Command line ----

enum OptionId { OPT_INSTALLER = 256, OPT_HELP, OPT_VERSION };

static const option LONG_OPTIONS[] = {
    {"installer", no_argument, nullptr, OPT_INSTALLER},
    {"help", no_argument, nullptr, OPT_HELP},
    {"version", no_argument, nullptr, OPT_VERSION},
    {nullptr, 0, nullptr, 0},
};

// The options that choose what is done, by their ids; one of them at most.
static const struct {
    int id;
    Mode mode;
    const char* name;
} MODE_OPTIONS[] = {
    {'l', LIST, "-l"}, {'v', LIST, "-v"}, {'t', TEST, "-t"}, {'p', PIPE, "-p"},
    {OPT_INSTALLER, INSTALLER, "--installer"},
};

// 0, or the status of a usage fault when an option conflicts with one given before.
static int take_mode(int id) {
    for (const auto& m : MODE_OPTIONS) {
        if (m.id != id) continue;
        if (options.mode_option && options.mode != m.mode)
            return usage_fault("extract_arj", std::string(options.mode_option) + " and " + m.name +
                                                  " cannot be used together", USAGE);
        options.mode = m.mode;
        options.mode_option = m.name;
    }
    return 0;
}

static int take_overwrite(bool overwrite, const char* name) {
    if (options.overwrite_option && options.overwrite != overwrite)
        return usage_fault("extract_arj", std::string(options.overwrite_option) + " and " + name +
                                              " cannot be used together", USAGE);
    options.overwrite = overwrite;
    options.overwrite_option = name;
    return 0;
}

// -d takes the next word; one that is empty or is an option is no folder.
static int take_dir(const char* dir) {
    if (*dir == 0 || *dir == '-')
        return usage_fault("extract_arj", "-d needs a folder (write ./" + std::string(dir) +
                                              " for a folder of that name)", USAGE);
    options.dir = dir;
    options.dir_given = true;
    return 0;
}

// One option; 0 to go on, -1 when the run ends here with status 0, 2 after a usage
// fault.
static int take_option(int id) {
    switch (id) {
    case OPT_HELP: std::fputs(USAGE, stdout); return -1;
    case OPT_VERSION: print_version("extract_arj"); return -1;
    case 'j': options.junk = true; break;
    case 'o': return take_overwrite(true, "-o");
    case 'n': return take_overwrite(false, "-n");
    case 'q': options.quiet = true; break;
    case 'v': options.technical = true; return take_mode(id);
    case 'T': {
        uint64_t n = 0;
        if (parse_number(optarg, 1, MAX_THREADS, NUMBER_DECIMAL, &n) != 0)
            return usage_fault("extract_arj", "-T takes a number of threads from 1 to " +
                                                  std::to_string(MAX_THREADS), USAGE);
        options.threads = int(n);
        break;
    }
    case 'd': return take_dir(optarg);
    case 'x': options.excluded.push_back(optarg); break;
    case 1: options.operands.push_back(optarg); break;
    default: return take_mode(id);
    }
    return 0;
}

// A folder that is there, or a word ending in '/': the output folder, as archivers take
// a base folder among the names.
static bool names_a_folder(const std::string& word) {
    return word.back() == '/' || classify_medium(word, nullptr) == MEDIUM_FOLDER;
}

static int take_output_folder(const std::string& word) {
    if (options.dir_given)
        return usage_fault("extract_arj", "two output folders: " + std::string(options.dir) +
                                              " and " + word, USAGE);
    options.dir = strdup(word.c_str());
    options.dir_given = true;
    return 0;
}

// The operands: the input first, with the disk images that follow a first image (the
// next disks of its set); then names of entries, and the output folder. 0, or 2 after
// a usage fault.
static int sort_operands() {
    const std::vector<std::string>& words = options.operands;
    size_t i = 0;
    if (options.mode == INSTALLER && !options.excluded.empty())
        return usage_fault("extract_arj", "--installer extracts every entry; -x cannot be used with it", USAGE);
    options.input.push_back(words[i++]);
    if (options.mode != INSTALLER && is_disk_image(words[0]))
        while (i < words.size() && is_disk_image(words[i])) options.input.push_back(words[i++]);
    for (; i < words.size(); i++) {
        bool folder = options.mode == INSTALLER ? i == 1 : names_a_folder(words[i]);
        if (!folder && options.mode == INSTALLER)
            return usage_fault("extract_arj", "--installer takes one archive and a folder", USAGE);
        if (folder && take_output_folder(words[i]) != 0) return 2;
        if (!folder) options.names.push_back(words[i]);
    }
    return 0;
}

// 0 to go on, -1 after --help or --version, or 2 after a usage message. Options and
// operands may come in any order ("-"), and "--" makes the rest operands.
static int parse_options(int argc, char** argv) {
    begin_options();
    std::string word;
    for (int id; (id = next_option(argc, argv, "-hltpjonqvd:x:T:", LONG_OPTIONS, &word)) != -1;) {
        if (id == 'h') id = OPT_HELP;
        if (id == OPTION_UNKNOWN || id == OPTION_TAKES_NO_VALUE)
            return usage_fault("extract_arj", "unknown option " + word, USAGE);
        if (id == OPTION_NEEDS_VALUE) return usage_fault("extract_arj", option_fault_text(id, word), USAGE);
        if (int status = take_option(id)) return status;
    }
    for (int i = optind; i < argc; i++) options.operands.push_back(argv[i]);
    if (options.operands.empty()) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    for (const std::string& o : options.operands)
        if (o.empty()) return usage_fault("extract_arj", "an empty operand", USAGE);
    return 0;
}

static ReadMode read_mode() {
    switch (options.mode) {
    case LIST: return READ_LIST;
    case TEST: return READ_TEST;
    case PIPE: return READ_PIPE;
    default: return READ_EXTRACT;
    }
}

static ReadOptions reading_options(ReadMode mode) {
    ReadOptions r;
    r.mode = mode;
    r.output_root = output_root;
    r.junk = options.junk;
    r.overwrite = options.overwrite;
    r.quiet = options.quiet;
    r.technical = options.technical;
    // The progress line shares standard output: none beside -p's bytes or the pass
    // that only matches names.
    r.progress = mode != READ_PIPE && mode != READ_MATCH && progress_wanted(options.quiet);
    r.threads_chosen = options.threads > 0;
    int cores = int(std::thread::hardware_concurrency());
    r.threads = options.threads > 0 ? options.threads : std::min(cores, DEFAULT_THREADS_MOST);
    if (r.threads < 1) r.threads = 1;
    return r;
}

// DIR must be a folder this process can write into; it is made, with the folders
// above it, when it is not there. 0, or after telling why not the run's status: a
// usage fault for a file in its place, else a write failure.
static int open_output_root() {
    std::error_code error;
    if (classify_medium(options.dir, nullptr) == MEDIUM_NONE)
        std::filesystem::create_directories(options.dir, error);
    output_root = open(options.dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string why;
    int status = STATUS_WRITE_FAILED;
    if (output_root < 0 && errno == ENOTDIR) {
        why = "not a folder";
        status = STATUS_USAGE;
    } else if (output_root < 0) {
        why = std::string("cannot be made: ") + host_error_text(error ? error.value() : errno);
    } else if (faccessat(output_root, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        why = host_error_text(errno, "not writable");
    }
    if (why.empty()) return 0;
    std::fprintf(stderr, "extract_arj: cannot extract into %s: %s\n",
                 printable_text(options.dir).c_str(), why.c_str());
    return status;
}

// The names that chose nothing are told, a warning. Before an extraction (or -p) a
// first pass over the headers finds them, so that nothing is written when one of them
// is wrong.
static int report_unmatched() {
    std::vector<std::string> unmatched = unmatched_patterns();
    for (const std::string& name : unmatched) {
        // A folder that is not there yet is a name too, unless written with its '/'.
        bool folder_meant = options.mode == EXTRACT && name.find_first_of("*?") == std::string::npos;
        std::string shown = printable_text(name);
        std::fprintf(stderr, "extract_arj: no entry matches %s%s%s%s\n", shown.c_str(),
                     folder_meant ? " (a folder to extract into is written " : "",
                     folder_meant ? shown.c_str() : "", folder_meant ? "/ or given with -d)" : "");
    }
    return unmatched.empty() ? STATUS_DONE : STATUS_WARNING;
}

static bool writes_entries() { return options.mode == EXTRACT || options.mode == PIPE; }

static int run() {
    if (options.mode == INSTALLER) {
        // A FIFO is refused unopened, and no folder is made for an input that is not there.
        std::string problem = input_file_problem(options.input[0]);
        if (!problem.empty()) {
            std::fprintf(stderr, "extract_arj: %s: %s\n", printable_text(options.input[0]).c_str(),
                         problem.c_str());
            return 2;
        }
        if (open_output_root() != 0) return STATUS_USAGE;
        extract_as_installer(options.input[0]);
        return exit_status;
    }
    select_entries(options.names, options.excluded);
    if (writes_entries() && !options.names.empty()) {
        read_input(options.input, reading_options(READ_MATCH));
        if (input_was_opened() && report_unmatched() != STATUS_DONE) return STATUS_WARNING;
    }
    // An input that cannot be read is told as such, and no folder is made for it.
    if (options.mode == EXTRACT && input_file_problem(options.input[0]).empty())
        if (int status = open_output_root()) return status;
    raise_status(read_input(options.input, reading_options(read_mode())));
    if (options.mode == EXTRACT) set_folder_times(output_root);
    raise_status(report_unmatched());
    return exit_status;
}

int main(int argc, char** argv) {
    if (int status = parse_options(argc, argv)) return status < 0 ? 0 : status;
    // Which operands are disk images is read through the machine's files.
    host_start_headless();
    signal_end_start();
    int status = sort_operands();
    if (status == 0) status = run();
    std::fflush(stdout);
    host_shutdown();
    return status;
}
