// The emulated PC's start: its host options, the drive mapping and the choice of front
// end (the SDL2 window, or the headless runner with its key script and virtual time).
#include "disk_set/disk_set_format.h"
#include "platform/common/command_line/command_options.h"
#include "platform/common/command_line/number_text.h"
#include "platform/common/dos_names.h"
#include "platform/media/disk_set_media.h"
#include "platform/dos/frontend.h"
#include "platform/dos/machine_control.h"
#include "platform/host/front_ends.h"
#include "platform/host/desktop_steps.h"
#include "platform/host/disk_insertion.h"
#include "platform/host/headless.h"
#include "platform/host/signal_end.h"
#include "platform/host/start_disk_wait.h"
#include "platform/host/window.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const DEFAULT_C_FOLDER = ".local/share/floppy-installer/C";  // under $HOME
constexpr int STATUS_GO_ON = -1;
constexpr int STATUS_NO_WINDOW = 1;
constexpr int MAX_SCALE = 16;

struct Fault { char drive; HostOperation operation; int times; uint8_t code; };
struct Capacity { char drive; int64_t bytes; };
struct FreeSpace { char drive; uint16_t clusters, bytes_per_sector, sectors_per_cluster; };

struct Options {
    std::vector<std::string> drives[26];  // the media of each drive letter, in order; none when not given
    char start_drive = 'A';
    int headless = 0;
    std::string keys;
    int keys_given = 0;
    std::string shot_dir;
    int shot_dir_given = 0;
    int fullscreen = 0;
    int scale = 0;  // 0: the largest that fits the desktop
    int sharp = 1;  // sharp scaling, else nearest-neighbour
    std::vector<Fault> faults;
    std::vector<Capacity> capacities;
    std::vector<FreeSpace> free_spaces;
    int64_t memory = -1;
    int auto_swap = 1;
    int quiet = 0;  // no "screen:" lines
    int english = 0;  // the installer's own texts drawn in English
    std::vector<std::string> operands;  // the disks after the options, for the start drive
    int open_folder = 0;   // after a finished installation, without asking
    int add_launcher = 0;
    int remove_launcher = 0;  // an action of its own: nothing else runs
};

const char* program_name = "install";

void usage(FILE* out) {
    std::fprintf(out,
        "Usage: %s [options] [DISK...]\n"
        "Runs the installer on an emulated PC: host folders, disk images and floppy devices\n"
        "are its drives; the screen is a window, or nothing at all with --headless. Each\n"
        "DISK (an image, a folder, a floppy device) is a disk of the start drive: a folder\n"
        "gives the disk images in it, an image alone brings those of its set beside it.\n"
        "\n"
        "  --drive X=PATH         drive X: holds PATH: a folder, a disk image or a floppy\n"
        "                         device. Repeated for one letter, the drive holds several\n"
        "                         disks, the first one in. Default: A: is the current folder\n"
        "                         when it holds a Source.NNN or the form file, else the disk\n"
        "                         images in it (any file read as a disk, whatever its name;\n"
        "                         other images are passed over), else an empty drive that\n"
        "                         asks for disks to be dropped; C: is $HOME/%s\n"
        "  --no-auto-swap         disks are changed only by hand (Ctrl+F4, swap), not when\n"
        "                         the program looks for a file another disk of the drive has\n"
        "  --quiet                the texts on the screen are not written on standard error\n"
        "  --english              the installer draws its own texts in English, in the places\n"
        "                         of the Chinese ones (texts painted into the artwork stay)\n"
        "  --start-drive X        the current drive at start, where the form file is opened (A)\n"
        "  --headless             no window and no sound; virtual time; keys from --keys\n"
        "  --keys SCRIPT          the key script of a headless run\n"
        "  --screenshot-dir DIR   where the key script's shots are written (.)\n"
        "  --open-folder          after a finished installation, open the game's folder in\n"
        "                         the file manager (xdg-open) without asking\n"
        "  --add-launcher         after a finished installation, add a menu entry that plays\n"
        "                         the game in DOSBox without asking\n"
        "  --remove-launcher      remove the menu entries added for games, and end\n"
        "  --fullscreen           start in full screen (Alt+Enter toggles it)\n"
        "  --scale N              window of N x 640 by N x 480 pixels, held to what fits the\n"
        "                         screen (default: the largest 4:3 window that fits)\n"
        "  --scaling MODE         sharp (default: even rows, crisp edges) or nearest\n"
        "  --help, --version\n"
        "For tests:\n"
        "  --fault X:OPERATION:TIMES:CODE   the next TIMES operations on drive X fail with\n"
        "                         critical-error CODE; OPERATION is open, create, read, write,\n"
        "                         find, mkdir, chdir, delete, free-space or any\n"
        "  --drive-capacity X=BYTES         writes may add at most BYTES to drive X\n"
        "  --free-space X=CLUSTERS,BYTES_PER_SECTOR,SECTORS_PER_CLUSTER\n"
        "                         the free space that drive X reports\n"
        "  --memory BYTES         conventional memory left for the program\n"
        "\n"
        "Key script: tokens separated by white space (english, as the first token, does what\n"
        "--english does): F1-F12 Up Down Left Right Home End\n"
        "Ins Del PgUp PgDn Bksp Enter Esc Tab Space; Shift+KEY, Ctrl+KEY, Alt+KEY; a single\n"
        "printable character; \"text\" (each character; \\\" and \\\\ inside); wait=N (N ticks\n"
        "pass); shot=NAME (NAME.png of the screen); swap (the next disk goes into each drive\n"
        "that holds several, as Ctrl+F4 does in the window); close (the window's close request;\n"
        "the next token answers its question: Enter Quit, Esc Go on); insert=X:PATH (the disks\n"
        "of PATH, an image or a folder, are added to drive X and the first put in, as files\n"
        "dropped on the window are added to the drive asked for). Exit status 3: the script\n"
        "was used up while the program waited for a key; 2: a bad option or key script, or a\n"
        "disk that cannot be read; 130, 143, 129, 141: SIGINT, SIGTERM, SIGHUP, SIGPIPE.\n",
        program_name, DEFAULT_C_FOLDER);
}

// A medium given that cannot be read: no usage fault, so no pointer to --help.
int refused(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program_name, message.c_str());
    return STATUS_USAGE;
}

int bad(const std::string& message) { return refused(message + " (see --help)"); }

int parse_letter(const std::string& text, char* letter) {
    if (text.size() != 1 || !std::isalpha(static_cast<unsigned char>(text[0]))) return -1;
    *letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return 0;
}

// A number of an option's value: decimal, or 0x hexadecimal.
int parse_number(const std::string& text, uint64_t low, uint64_t high, uint64_t* value) {
    return ::parse_number(text.c_str(), low, high, NUMBER_HEX, value);
}

// "X=REST" with a drive letter.
int split_drive(const std::string& text, char sep, char* letter, std::string* rest) {
    size_t at = text.find(sep);
    if (at == std::string::npos || parse_letter(text.substr(0, at), letter)) return -1;
    *rest = text.substr(at + 1);
    return 0;
}

int parse_operation(std::string name, HostOperation* op) {
    static const struct { const char* name; HostOperation op; } ops[] = {
        {"open", HOST_OP_OPEN},   {"create", HOST_OP_CREATE}, {"read", HOST_OP_READ},
        {"write", HOST_OP_WRITE}, {"find", HOST_OP_FIND},     {"mkdir", HOST_OP_MKDIR},
        {"chdir", HOST_OP_CHDIR}, {"delete", HOST_OP_DELETE}, {"free-space", HOST_OP_FREE_SPACE},
        {"any", HOST_OP_ANY}};
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& o : ops)
        if (name == o.name) {
            *op = o.op;
            return 0;
        }
    return -1;
}

int parse_fault(const std::string& text, Fault* fault) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ':');) parts.push_back(part);
    uint64_t times = 0, code = 0;
    if (parts.size() != 4 || parse_letter(parts[0], &fault->drive) || parse_operation(parts[1], &fault->operation) ||
        parse_number(parts[2], 1, 1000000, &times) || parse_number(parts[3], 0, 255, &code))
        return -1;
    fault->times = int(times);
    fault->code = uint8_t(code);
    return 0;
}

int parse_free_space(const std::string& text, FreeSpace* space) {
    std::string rest;
    if (split_drive(text, '=', &space->drive, &rest)) return -1;
    std::vector<std::string> parts;
    std::stringstream in(rest);
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
    uint64_t v[3];
    if (parts.size() != 3) return -1;
    for (int i = 0; i < 3; ++i)
        if (parse_number(parts[i], 0, 65535, &v[i])) return -1;
    space->clusters = uint16_t(v[0]);
    space->bytes_per_sector = uint16_t(v[1]);
    space->sectors_per_cluster = uint16_t(v[2]);
    return 0;
}

enum OptionId {
    OPT_DRIVE = 256, OPT_NO_AUTO_SWAP, OPT_START_DRIVE, OPT_HEADLESS, OPT_KEYS, OPT_SCREENSHOT_DIR,
    OPT_FULLSCREEN, OPT_SCALE, OPT_SCALING, OPT_FAULT, OPT_DRIVE_CAPACITY, OPT_FREE_SPACE, OPT_MEMORY,
    OPT_QUIET, OPT_ENGLISH, OPT_OPEN_FOLDER, OPT_ADD_LAUNCHER, OPT_REMOVE_LAUNCHER, OPT_HELP, OPT_VERSION
};

const option LONG_OPTIONS[] = {
    {"drive", required_argument, nullptr, OPT_DRIVE},
    {"no-auto-swap", no_argument, nullptr, OPT_NO_AUTO_SWAP},
    {"start-drive", required_argument, nullptr, OPT_START_DRIVE},
    {"headless", no_argument, nullptr, OPT_HEADLESS},
    {"keys", required_argument, nullptr, OPT_KEYS},
    {"screenshot-dir", required_argument, nullptr, OPT_SCREENSHOT_DIR},
    {"fullscreen", no_argument, nullptr, OPT_FULLSCREEN},
    {"scale", required_argument, nullptr, OPT_SCALE},
    {"scaling", required_argument, nullptr, OPT_SCALING},
    {"fault", required_argument, nullptr, OPT_FAULT},
    {"drive-capacity", required_argument, nullptr, OPT_DRIVE_CAPACITY},
    {"free-space", required_argument, nullptr, OPT_FREE_SPACE},
    {"memory", required_argument, nullptr, OPT_MEMORY},
    {"quiet", no_argument, nullptr, OPT_QUIET},
    {"english", no_argument, nullptr, OPT_ENGLISH},
    {"open-folder", no_argument, nullptr, OPT_OPEN_FOLDER},
    {"add-launcher", no_argument, nullptr, OPT_ADD_LAUNCHER},
    {"remove-launcher", no_argument, nullptr, OPT_REMOVE_LAUNCHER},
    {"help", no_argument, nullptr, OPT_HELP},
    {"version", no_argument, nullptr, OPT_VERSION},
    {nullptr, 0, nullptr, 0},
};

// One option, with its value when it takes one. Returns 0, or the exit status of a bad
// option.
int take_option(int id, const std::string& value, Options* o) {
    uint64_t n = 0;
    switch (id) {
    case OPT_DRIVE: {
        char letter;
        std::string dir;
        if (split_drive(value, '=', &letter, &dir) || dir.empty()) return bad("--drive needs X=PATH, not '" + value + "'");
        o->drives[letter - 'A'].push_back(dir);
        break;
    }
    case OPT_NO_AUTO_SWAP: o->auto_swap = 0; break;
    case OPT_START_DRIVE: {
        std::string v = value;
        if (v.size() == 2 && v[1] == ':') v.resize(1);
        if (parse_letter(v, &o->start_drive)) return bad("--start-drive needs a drive letter, not '" + value + "'");
        break;
    }
    case OPT_HEADLESS: o->headless = 1; break;
    case OPT_KEYS:
        o->keys = value;
        o->keys_given = 1;
        break;
    case OPT_SCREENSHOT_DIR:
        o->shot_dir = value;
        o->shot_dir_given = 1;
        break;
    case OPT_FULLSCREEN: o->fullscreen = 1; break;
    case OPT_QUIET: o->quiet = 1; break;
    case OPT_ENGLISH: o->english = 1; break;
    case OPT_OPEN_FOLDER: o->open_folder = 1; break;
    case OPT_ADD_LAUNCHER: o->add_launcher = 1; break;
    case OPT_REMOVE_LAUNCHER: o->remove_launcher = 1; break;
    case OPT_SCALE:
        if (parse_number(value, 1, MAX_SCALE, &n)) return bad("--scale needs a whole number from 1 to 16, not '" + value + "'");
        o->scale = int(n);
        break;
    case OPT_SCALING:
        if (value != "sharp" && value != "nearest") return bad("--scaling needs sharp or nearest, not '" + value + "'");
        o->sharp = value == "sharp";
        break;
    case OPT_FAULT: {
        Fault f;
        if (parse_fault(value, &f)) return bad("--fault needs X:OPERATION:TIMES:CODE, not '" + value + "'");
        o->faults.push_back(f);
        break;
    }
    case OPT_DRIVE_CAPACITY: {
        Capacity c;
        std::string bytes;
        if (split_drive(value, '=', &c.drive, &bytes) || parse_number(bytes, 0, INT64_MAX, &n))
            return bad("--drive-capacity needs X=BYTES, not '" + value + "'");
        c.bytes = int64_t(n);
        o->capacities.push_back(c);
        break;
    }
    case OPT_FREE_SPACE: {
        FreeSpace s;
        if (parse_free_space(value, &s))
            return bad("--free-space needs X=CLUSTERS,BYTES_PER_SECTOR,SECTORS_PER_CLUSTER, not '" + value + "'");
        o->free_spaces.push_back(s);
        break;
    }
    case OPT_MEMORY:
        if (parse_number(value, 0, UINT32_MAX, &n)) return bad("--memory needs a number of bytes, not '" + value + "'");
        o->memory = int64_t(n);
        break;
    }
    return 0;
}

// Returns STATUS_GO_ON, or the exit status to end with.
int parse_options(int argc, char** argv, Options* o) {
    begin_options();
    std::string word;
    // "-": each operand in its turn, a disk of the start drive (a file manager's "Open
    // with" passes the disks so), after those --drive gives it.
    std::vector<std::string> disks;
    for (int id; (id = next_option(argc, argv, "-", LONG_OPTIONS, &word)) != -1;) {
        if (id == 1) {
            disks.push_back(optarg);
            continue;
        }
        if (is_option_fault(id))
            return bad(option_fault_text(id, word));
        if (id == OPT_HELP) {
            usage(stdout);
            return 0;
        }
        if (id == OPT_VERSION) return print_version(program_name);
        int status = take_option(id, optarg ? optarg : "", o);
        if (status) return status;
    }
    o->operands = disks;
    if (o->keys_given && !o->headless) return bad("--keys needs --headless");
    if (o->shot_dir_given && !o->headless) return bad("--screenshot-dir needs --headless");
    return STATUS_GO_ON;
}

std::string home_folder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* user = getpwuid(getuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

bool is_folder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// The disks an operand stands for: a folder's, as a dropped folder's; an image given
// alone (a file manager's "Open with" on disk1.img), the images of its set beside it by
// number, as far as they read as disks.
std::vector<std::string> disks_of_operand(const std::string& operand, bool alone) {
    std::vector<std::string> passed_over;
    if (is_folder(operand)) {
        std::vector<std::string> disks = disks_of_folder(operand, &passed_over);
        tell_passed_over(passed_over);
        return disks;
    }
    if (!alone || !disk_problem(operand).empty()) return {operand};
    MediumKind kind = classify_medium(operand, nullptr);
    if (kind != MEDIUM_FAT_IMAGE && kind != MEDIUM_PACKED_IMAGE) return {operand};
    std::vector<std::string> set = images_beside(operand);
    for (size_t i = 1; i < set.size(); ++i) {
        std::string problem = disk_problem(set[i]);
        if (problem.empty()) continue;
        tell_passed_over({set[i] + ": " + problem});
        set.resize(i);
    }
    return set;
}

// The operands become disks of the start drive, after those --drive gives it.
void add_operands(Options* o) {
    std::vector<std::string>& start = o->drives[o->start_drive - 'A'];
    bool alone = o->operands.size() == 1 && start.empty();
    for (const std::string& operand : o->operands) {
        std::vector<std::string> disks = disks_of_operand(operand, alone);
        start.insert(start.end(), disks.begin(), disks.end());
    }
}

// The name a drive shows a host file under, "" for one it does not show.
std::string dos_name_of(const std::string& name) {
    std::string dos_name;
    return dos_normalize_name(name.c_str(), name.size(), false, &dos_name) == 0 ? dos_name : "";
}

// True when the folder is a disk itself: it holds one of a set's Source.NNN files or the
// first disk's file (the form file).
bool folder_is_a_disk(const std::string& folder) {
    std::error_code error;
    std::string first = dos_name_of(first_disk_file());
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (source_disk_number(name) != 0 || (!first.empty() && dos_name_of(name) == first)) return true;
    }
    return false;
}

// Fills in the default drives: A: the current folder when it is a disk, else the disks
// in it; with neither, A: is an empty floppy drive, which asks for the disks (the
// program started from the desktop's menu, in the home folder). Images found there that
// no drive can read are passed over with a note. C: a folder under the home folder,
// created when it is missing. Returns 0, or the exit status of a failure.
int default_drives(Options* o) {
    std::error_code error;
    if (o->drives[0].empty()) {
        std::string here = fs::current_path(error).string();
        std::vector<std::string> passed_over;
        std::vector<std::string> disks = disks_of_folder(here, &passed_over);
        tell_passed_over(passed_over);
        if (disks.size() != 1 || disks[0] != here || folder_is_a_disk(here)) o->drives[0] = disks;
    }
    if (o->drives[2].empty()) {
        std::string home = home_folder();
        if (home.empty()) return bad("no home folder for drive C:; give --drive C=DIR");
        fs::path c = fs::path(home) / DEFAULT_C_FOLDER;
        fs::create_directories(c, error);
        if (error) return bad("cannot create " + c.string() + " for drive C: (" + error.message() + ")");
        o->drives[2] = {c.string()};
    }
    return 0;
}

// Each medium is read as its drive will read it before the form shows: one that is
// nothing a drive can hold, or whose boot sector cannot be read or is no FAT volume,
// ends the program with one line naming it and why. Damage further in (a cut image, a
// broken chain) is met when it is read, as on a real disk.
int check_medium(char letter, const std::string& path) {
    std::string reason = disk_problem(path);
    if (reason.empty()) {
        for (const std::string& note : medium_notes(path))
            std::fprintf(stderr, "%s: drive %c: %s: %s\n", program_name, letter, path.c_str(), note.c_str());
        return 0;
    }
    std::fprintf(stderr, "%s: drive %c: %s: %s\n", program_name, letter, path.c_str(), reason.c_str());
    return STATUS_USAGE;
}

int map_drives(const Options& o) {
    std::string line = "drives:";
    for (int d = 0; d < 26; ++d) {
        if (o.drives[d].empty()) continue;
        char letter = char('A' + d);
        line += std::string(line.size() > 7 ? "," : "") + " " + letter + ": =";
        for (size_t m = 0; m < o.drives[d].size(); ++m) {
            std::error_code error;
            fs::path path = fs::absolute(o.drives[d][m], error);
            if (error) return bad(std::string("drive ") + letter + ": " + o.drives[d][m] + " cannot be looked at");
            int status = check_medium(letter, path.string());
            if (status != 0) return status;
            int mapped = m == 0 ? host_map_drive(letter, path.string().c_str())
                                : host_add_medium(letter, path.string().c_str());
            if (mapped != 0) return bad(std::string("cannot map drive ") + letter + ": to " + path.string());
            line += (m == 0 ? " " : " + ") + path.string();
        }
    }
    if (host_set_start_drive(o.start_drive) != 0)
        return bad(std::string("start drive ") + o.start_drive + ": is not mapped");
    std::fprintf(stderr, "%s; start drive %c:\n", line.c_str(), o.start_drive);
    host_set_auto_swap(o.auto_swap);
    host_set_quiet(o.quiet);
    host_set_english(o.english);
    desktop_steps_set(o.open_folder, o.add_launcher);
    std::atexit(host_report_installation);
    return 0;
}

void apply_test_settings(const Options& o) {
    for (const Fault& f : o.faults) host_inject_fault(f.drive, f.operation, f.times, f.code);
    for (const Capacity& c : o.capacities) host_set_drive_capacity(c.drive, c.bytes);
    for (const FreeSpace& s : o.free_spaces)
        host_set_free_space(s.drive, s.clusters, s.bytes_per_sector, s.sectors_per_cluster);
    if (o.memory >= 0) host_set_memory_budget(uint32_t(o.memory));
}

// A script that begins with english asks for the English screen, as --english does.
int load_script(Options* o, std::vector<ScriptItem>* items) {
    if (!o->keys_given) return 0;
    std::string text, error;
    if (read_key_script(o->keys, &text, &error)) return bad(error);
    if (parse_key_script(text, items, &error)) return bad("key script " + o->keys + ": " + error);
    if (!items->empty() && items->front().kind == SCRIPT_ENGLISH) {
        o->english = 1;
        items->erase(items->begin());
    }
    return 0;
}

}  // namespace

int host_parse_options(int argc, char** argv) {
    Options o;
    int status = parse_options(argc, argv, &o);
    return status == STATUS_GO_ON && o.remove_launcher ? 0 : status;
}

int host_start(int argc, char** argv) {
    if (argc > 0 && argv[0]) {
        const char* slash = std::strrchr(argv[0], '/');
        program_name = slash ? slash + 1 : argv[0];
    }
    Options o;
    int status = parse_options(argc, argv, &o);
    if (status != STATUS_GO_ON) return status;
    if (o.remove_launcher) return desktop_steps_remove_launchers();
    // From here on an ending signal ends the run as any other: before the drives are
    // mapped, since reading their disks (a large container, say) takes its time.
    signal_end_start();
    std::vector<ScriptItem> items;
    if ((status = load_script(&o, &items)) != 0) return status;
    if (o.shot_dir_given) {
        std::error_code error;
        if (!fs::is_directory(o.shot_dir, error)) return bad("--screenshot-dir " + o.shot_dir + " is not a folder");
    }
    add_operands(&o);
    if ((status = default_drives(&o)) != 0) return status;
    if ((status = map_drives(o)) != 0) return status;
    apply_test_settings(o);
    if (o.headless) {
        port_start(headless_front_end);
        // Shots go where the folder was at start, whatever the program does with its own.
        std::error_code error;
        headless_begin(items, fs::absolute(o.shot_dir_given ? o.shot_dir : ".", error).string());
        return STATUS_GO_ON;
    }
    port_start(bare_front_end);
    if (window_open(WindowSettings{o.fullscreen, o.scale, o.sharp, program_name}) != 0) {
        port_start(bare_front_end);
        std::fprintf(stderr, "%s: no window could be opened; --headless runs without one\n", program_name);
        return STATUS_NO_WINDOW;
    }
    return STATUS_GO_ON;
}
