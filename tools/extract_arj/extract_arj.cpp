// extract_arj: lists, tests and extracts ARJ archives, multi-volume archives and disk
// sets with the installer's own archive code, on the headless machine. The usage
// text below is the interface.
//
// A failure inside the archive code (archive_run.h) ends the entry or the volume, and
// the run goes on.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "archive/archive_input.h"
#include "archive/entry_access.h"
#include "archive/extract.h"
#include "archive/headers.h"
#include "platform/host.h"
#include "tools/extract_arj/archive_check.h"
#include "tools/extract_arj/archive_parts.h"
#include "tools/extract_arj/archive_run.h"
#include "tools/extract_arj/entry_listing.h"
#include "tools/extract_arj/safe_output.h"

static const char USAGE[] =
    "usage: extract_arj [-l | -t] [-d DIR] [-j] [-o | -n] [-q] INPUT...\n"
    "       extract_arj ARCHIVE [DIR]\n"
    "       extract_arj --installer ARCHIVE [DIR]\n"
    "INPUT is an archive, the first volume of a multi-volume archive (NAME.ARJ, the\n"
    "volumes NAME.A01, ... beside it) or the first disk of a disk set (Source.001, the\n"
    "next disks beside it).\n"
    "  (default)    extract with the stored paths under DIR, each file with its stored date\n"
    "  -l           list the entries: size, packed size, ratio, method, date, CRC-32, name\n"
    "  -t           test: decode every entry and compare its CRC-32; nothing is written\n"
    "  -d DIR       extract into DIR (default: the current folder), which must exist\n"
    "  -j           junk paths: every file into DIR by its bare name\n"
    "  -n           never overwrite an existing file (the default)\n"
    "  -o           overwrite existing files without asking\n"
    "  -q           quiet: report only problems\n"
    "  --installer  extract as the installer does: bare names in DIR, its name rules\n"
    "Exit status: 0 when every entry was extracted (or tested) and verified, 1 when an\n"
    "entry was damaged, passed over, unsafe or not written, 2 for usage errors and inputs\n"
    "or folders that cannot be used.\n";

enum Mode { EXTRACT, LIST, TEST, INSTALLER };

struct Options {
    Mode mode = EXTRACT;
    const char* dir = ".";
    bool junk = false;
    bool overwrite = false;
    bool quiet = false;
    std::vector<std::string> inputs;
};
static Options options;
static int exit_status;

static void raise_status(int status) {
    if (status > exit_status) exit_status = status;
}

// ---- One line per entry ----

static void print_entry(const char* name, uint16_t method, int32_t size, const char* outcome,
                        bool problem) {
    if (problem) raise_status(1);
    if (options.quiet && !problem) return;
    std::printf("%s  method %u  %ld bytes  %s\n", name, unsigned(method), long(size), outcome);
}

static void print_entry_problem(const char* what, const char* reason) {
    std::string outcome = std::string(what) + ": " + reason;
    print_entry(stored_name, entry_header.pack_method, entry_header.entry_size, outcome.c_str(),
                true);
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
    print_entry(name, method, size, outcome.c_str(), not_created);
}

// ---- Extraction ----

constexpr uint8_t ENTRY_CONTINUES = 0x04;   // the entry goes on in the next volume
constexpr uint8_t ENTRY_CONTINUED = 0x08;   // the entry began in the previous volume
constexpr uint16_t KIND_DIRECTORY = 3;
constexpr uint8_t CONTINUED_POSITION_OFFSET = 30;  // in the basic header of a continuation

static int output_root = -1;          // DIR
static PendingFile pending;           // the entry being written
static int64_t pending_bytes;         // bytes of it written so far, over all its volumes
static std::string pending_path;      // its path, to join a continuation to it
static bool write_failed;
static std::string passed_over_path;  // an entry passed over that goes on in the next volume

struct MadeFolder {
    std::vector<std::string> components;
    time_t modified;
};
static std::vector<MadeFolder> made_folders;  // given their times after their files

static void write_pending(const uint8_t* data, uint16_t count) {
    if (write_failed) return;
    if (write(pending.fd, data, count) != ssize_t(count)) write_failed = true;
    pending_bytes += count;
}

static void drop_pending() {
    if (pending.fd >= 0) abandon_file(&pending);
    if (pending.folder >= 0) close(pending.folder);
    pending = PendingFile();
    pending_path.clear();
}

// The entry's decoded data into pending; a failure inside the decoder (a bad table,
// a truncated entry) is the entry's and the stream goes on at the next header.
static bool verified;
static void decode_pending() { verified = decode_archive_entry(write_pending); }

static bool decode_into_pending(const char** why) {
    write_failed = false;
    verified = false;
    if (!run_caught(decode_pending)) *why = extract_failure ? extract_failure : "failed";
    else *why = verified ? nullptr : "crc mismatch";
    if (*why) skip_archive_entry();
    return verified;
}

static void make_directory_entry(const std::vector<std::string>& components) {
    if (options.junk) return;
    const char* why = nullptr;
    int fd = open_folder(output_root, components, components.size(), &why);
    if (fd < 0) return print_entry_problem("not made", why);
    close(fd);
    made_folders.push_back({components, entry_time(entry_header.modified_time,
                                                   entry_header.host_system)});
    print_entry(stored_name, entry_header.pack_method, 0, "folder", false);
}

// A continuation in a later volume carries where its data goes in the file; it joins
// the entry left open by the previous volume when the two agree.
static bool joins_pending(const std::string& path) {
    uint32_t at = 0;
    if (entry_header.fixed_size >= CONTINUED_POSITION_OFFSET + 4)
        std::memcpy(&at, header_bytes + CONTINUED_POSITION_OFFSET, 4);
    return pending.fd >= 0 && path == pending_path && int64_t(at) == pending_bytes;
}

// An entry that is not extracted: its continuations in the next volumes go unsaid.
static void pass_over(const std::string& path, const char* what, const char* why) {
    if (entry_header.entry_flags & ENTRY_CONTINUES) passed_over_path = path;
    skip_archive_entry();
    print_entry_problem(what, why);
}

static void extract_file_entry(std::vector<std::string> components) {
    const char* why = nullptr;
    if (options.junk) components.erase(components.begin(), components.end() - 1);
    std::string path = joined_path(components);
    bool continuation = entry_header.entry_flags & ENTRY_CONTINUED;
    if (continuation && path == passed_over_path) return skip_archive_entry();  // told already
    passed_over_path.clear();
    if (continuation && !joins_pending(path)) {
        drop_pending();
        skip_archive_entry();
        return print_entry_problem("passed over", "continued from a volume not read");
    }
    if (!continuation) {
        drop_pending();
        int folder = open_folder(output_root, components, components.size() - 1, &why);
        if (folder < 0) return pass_over(path, "passed over", why);
        const std::string& name = components.back();
        if (!options.overwrite && name_taken(folder, name)) {
            close(folder);
            return pass_over(path, "passed over", "exists, not overwritten");
        }
        if (begin_file(folder, name, &pending, &why) != 0) {
            close(folder);
            pending = PendingFile();
            return pass_over(path, "passed over", why);
        }
        pending_path = path;
        pending_bytes = 0;
    }
    if (!decode_into_pending(&why) || write_failed) {
        drop_pending();
        if (entry_header.entry_flags & ENTRY_CONTINUES) passed_over_path = path;
        return print_entry_problem("damaged", why ? why : "write failed");
    }
    if (entry_header.entry_flags & ENTRY_CONTINUES) return;  // the next volume goes on
    int64_t size = pending_bytes;
    int finished = finish_file(&pending, entry_time(entry_header.modified_time,
                                                    entry_header.host_system),
                               options.overwrite, &why);
    drop_pending();
    if (finished != 0) return print_entry_problem("not written", why);
    print_entry(stored_name, entry_header.pack_method, int32_t(size), "extracted", false);
}

// -t: one line per entry.
static void print_checked(const CheckedEntry& c) {
    if (c.problem) {
        bool refused = tool_refusal() != nullptr;
        std::string outcome = std::string(refused ? "passed over: " : "damaged: ") + c.problem;
        return print_entry(c.name, c.method, c.size, outcome.c_str(), true);
    }
    bool folder = entry_header.entry_kind == KIND_DIRECTORY;
    print_entry(c.name, c.method, folder ? 0 : c.size, folder ? "folder" : "verified", false);
}

static void handle_entry() {
    if (options.mode == LIST) {
        list_entry();
        return skip_archive_entry();
    }
    if (options.mode == TEST) {
        check_current_entry(print_checked);
        return;
    }
    const char* refusal = tool_refusal();
    if (refusal) {
        skip_archive_entry();
        return print_entry_problem("passed over", refusal);
    }
    std::vector<std::string> components;
    const char* unsafe = safe_path(stored_name, entry_header.host_system,
                                   entry_header.entry_flags, &components);
    if (unsafe) {
        skip_archive_entry();
        return print_entry_problem("unsafe, passed over", unsafe);
    }
    if (entry_header.entry_kind == KIND_DIRECTORY) return make_directory_entry(components);
    extract_file_entry(components);
}

// ---- Inputs ----

static bool volume_continues;  // the main header says another volume follows

// Every entry of one stream; false when the archive ended with failure.
static const char* volume_name;
static void read_entries() {
    open_archive_entries();
    volume_continues = entry_header.entry_flags & ENTRY_CONTINUES;
    if (options.mode == LIST) list_start(volume_name);
    while (next_archive_entry()) handle_entry();
    if (options.mode == LIST) list_end();
}

static bool read_volume(ArchiveStream* stream, const std::string& name) {
    volume_continues = false;
    volume_name = name.c_str();
    start_archive_source(stream_source(stream));
    if (run_caught(read_entries)) return true;
    std::fprintf(stderr, "extract_arj: %s: damaged archive: %s\n", name.c_str(),
                 extract_failure ? extract_failure : "failed");
    raise_status(1);
    return false;
}

static void read_input(const std::string& input) {
    std::string warning, error;
    for (int index = 0;; index++) {
        std::string path = index == 0 ? input : next_volume_path(input, index);
        ArchiveStream stream;
        if (open_archive_stream(path, &stream, &warning, &error) != 0) {
            std::fprintf(stderr, "extract_arj: %s%s\n", error.c_str(),
                         index ? " (the next volume)" : "");
            raise_status(index == 0 ? 2 : 1);
            break;
        }
        if (!warning.empty()) {
            std::fprintf(stderr, "extract_arj: %s\n", warning.c_str());
            raise_status(1);
        }
        bool whole = read_volume(&stream, path);
        close_archive_stream(&stream);
        if (!whole || !volume_continues) break;
    }
    if (pending.fd >= 0) {
        std::fprintf(stderr, "extract_arj: %s: incomplete, its last volume is missing\n",
                     pending_path.c_str());
        raise_status(1);
    }
    drop_pending();
    passed_over_path.clear();
}

static void set_folder_times() {
    for (const MadeFolder& f : made_folders) {
        const char* why = nullptr;
        int fd = open_folder(output_root, f.components, f.components.size(), &why);
        if (fd >= 0) set_folder_time(fd, f.modified);
        if (fd >= 0) close(fd);
    }
    made_folders.clear();
}

static uint16_t installer_handle;
static void extract_installer_archive() { extract_archive(installer_handle, 0); }

// The installer's own extraction of one archive into DIR as drive C:.
static void extract_as_installer(const std::string& input) {
    if (host_map_drive('C', options.dir) != 0 || host_set_current_drive('C') != 0) {
        std::fprintf(stderr, "extract_arj: cannot use folder %s\n", options.dir);
        return raise_status(2);
    }
    uint16_t handle = host_open_file(input.c_str());
    if (handle == 0) {
        std::fprintf(stderr, "extract_arj: cannot open %s\n", input.c_str());
        return raise_status(2);
    }
    installer_handle = handle;
    entry_report = print_installer_entry;
    if (!run_caught(extract_installer_archive)) {
        std::printf("damaged archive: %s\n", extract_failure ? extract_failure : "failed");
        raise_status(1);
    }
    entry_report = nullptr;
}

// ---- Command line ----

// The older form's second operand is DIR when it is a folder or nothing at all.
static bool names_a_folder_or_nothing(const char* path) {
    struct stat st;
    return stat(path, &st) != 0 ? errno == ENOENT : S_ISDIR(st.st_mode);
}

// 0, or 2 after a usage message.
static int parse_options(int argc, char** argv) {
    bool dir_given = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(USAGE, stdout);
            std::exit(0);
        }
        if (a == "--") {
            for (i++; i < argc; i++) options.inputs.push_back(argv[i]);
            break;
        }
        if (a == "--installer") options.mode = INSTALLER;
        else if (a == "-l") options.mode = LIST;
        else if (a == "-t") options.mode = TEST;
        else if (a == "-j") options.junk = true;
        else if (a == "-o") options.overwrite = true;
        else if (a == "-n") options.overwrite = false;
        else if (a == "-q") options.quiet = true;
        else if (a == "-d" && i + 1 < argc) {
            options.dir = argv[++i];
            dir_given = true;
        } else if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "extract_arj: unknown option %s\n%s", a.c_str(), USAGE);
            return 2;
        } else {
            options.inputs.push_back(a);
        }
    }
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

// DIR must be a folder this process can write into.
static int open_output_root() {
    output_root = open(options.dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const char* why = nullptr;
    if (output_root < 0) why = errno == ENOTDIR ? "not a folder" : "no such folder";
    else if (faccessat(output_root, ".", W_OK | X_OK, AT_EACCESS) != 0) why = "not writable";
    if (!why) return 0;
    std::fprintf(stderr, "extract_arj: cannot extract into %s: %s\n", options.dir, why);
    return 2;
}

int main(int argc, char** argv) {
    if (parse_options(argc, argv) != 0) return 2;
    if ((options.mode == EXTRACT || options.mode == INSTALLER) && open_output_root() != 0)
        return 2;
    host_start_headless();
    for (const std::string& input : options.inputs) {
        if (options.mode == INSTALLER) extract_as_installer(input);
        else read_input(input);
    }
    if (options.mode == EXTRACT) set_folder_times();
    std::fflush(stdout);
    host_shutdown();
    return exit_status;
}
