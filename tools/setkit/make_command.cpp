// setkit make GAMEDIR OUTDIR: a whole installable set from a folder of game files, or
// with --dry-run the plan of one, nothing written.
#include "tools/setkit/commands.h"
#include "tools/setkit/config_stamp.h"
#include "tools/setkit/installed_names.h"
#include "tools/setkit/kit_files.h"
#include "tools/setkit/set_output.h"

#include "disk_set/disk_set_format.h"
#include "platform/common/command_line/command_options.h"
#include "platform/common/dos_names.h"
#include "platform/common/signal_removals.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const char USAGE[] =
    "usage: setkit make GAMEDIR OUTDIR [--method 0-4] [--artwork PNG|FRM] [--quantize]\n"
    "                   [--media 1440|720|folders] [--format 1440|720] [--label TEXT]\n"
    "                   [--install-path PATH] [--source-drive A:|B:] [--dry-run]\n"
    "\n"
    "Packs every file of GAMEDIR with arj (--method, default 1, the best), the form file\n"
    "INSTALL.FRM from --artwork (a 640x400 PNG of at most 16 colours, of any number with\n"
    "--quantize, into the 12 indices the texts do not use, or a ready .FRM form file\n"
    "shipped as it is; default the demo artwork; formtool's notes on the picture, each\n"
    "text's contrast under 3:1 among them, are shown) and splits the archive over disks with\n"
    "the form on disk 1: 1440 (the default) and 720 make FAT12 floppy images\n"
    "OUTDIR/disks/disk1.img, ... of that size, with volume labels --label (up to 11\n"
    "characters); --media folders makes one folder per floppy, OUTDIR/disks/disk1 (with\n"
    "Source.001 and INSTALL.FRM), disk2, ..., each within a floppy of --format (default\n"
    "1440). OUTDIR also gets install_vga and install_ega stamped with the set's sizes,\n"
    "--install-path (default C:\\GAME; the installer makes each of its directories anew,\n"
    "so a path of more than one level is warned of) and --source-drive (default A:).\n"
    "Prints the command that installs the set. GAMEDIR may hold only plain files with DOS\n"
    "8.3 names; OUTDIR must be new or empty and not inside GAMEDIR.\n"
    "The artwork, the label, the form file against disk 1, the install path and the\n"
    "disks a stored set takes are checked before arj runs. A run that fails leaves\n"
    "nothing behind. --dry-run writes nothing and prints the plan: the disks on the\n"
    "chosen media and on the other floppy, the sizes, and whether the install path fits\n"
    "the config block.\n"
    "\n"
    "Exit status: 0 done, 1 a tool or a file failed, 2 refused or usage.\n";

const char FORM_NAME[] = "INSTALL.FRM";

struct MakeOptions {
    std::string game_dir;
    std::string method = "1";
    std::string artwork;
    bool quantize = false;
    bool dry_run = false;
    SetOutput set;
};

int usage_error() {
    std::fputs(USAGE, stderr);
    return 2;
}

enum OptionId {
    OPT_HELP = 256, OPT_METHOD, OPT_ARTWORK, OPT_MEDIA, OPT_INSTALL_PATH, OPT_SOURCE_DRIVE,
    OPT_QUANTIZE, OPT_DRY_RUN, OPT_FORMAT, OPT_LABEL
};

const option LONG_OPTIONS[] = {
    {"help", no_argument, nullptr, OPT_HELP},
    {"method", required_argument, nullptr, OPT_METHOD},
    {"artwork", required_argument, nullptr, OPT_ARTWORK},
    {"media", required_argument, nullptr, OPT_MEDIA},
    {"install-path", required_argument, nullptr, OPT_INSTALL_PATH},
    {"source-drive", required_argument, nullptr, OPT_SOURCE_DRIVE},
    {"quantize", no_argument, nullptr, OPT_QUANTIZE},
    {"dry-run", no_argument, nullptr, OPT_DRY_RUN},
    {"format", required_argument, nullptr, OPT_FORMAT},
    {"label", required_argument, nullptr, OPT_LABEL},
    {nullptr, 0, nullptr, 0},
};

// A ready form file, given as --artwork NAME.FRM, is shipped as it is.
bool is_form_file(const std::string& artwork) {
    std::string extension = fs::path(artwork).extension().string();
    for (char& c : extension) c = char(std::toupper(uint8_t(c)));
    return extension == ".FRM";
}

// 0 to go on, -1 after --help, or the status of a refusal. Options and operands come in
// any order ("-").
int parse_options(int argc, char** argv, MakeOptions* o) {
    std::vector<std::string> plain;
    begin_options();
    std::string word;
    for (int id; (id = next_option(argc, argv, "-h", LONG_OPTIONS, &word)) != -1;) {
        if (id == 'h' || id == OPT_HELP) {
            std::fputs(USAGE, stdout);
            return -1;
        }
        if (is_option_fault(id))
            return usage_fault("setkit", option_fault_text(id, word), USAGE);
        if (id == OPT_QUANTIZE || id == OPT_DRY_RUN) {
            (id == OPT_QUANTIZE ? o->quantize : o->dry_run) = true;
            continue;
        }
        std::string* target = id == OPT_METHOD         ? &o->method
                              : id == OPT_ARTWORK      ? &o->artwork
                              : id == OPT_MEDIA        ? &o->set.media
                              : id == OPT_FORMAT       ? &o->set.format
                              : id == OPT_LABEL        ? &o->set.label
                              : id == OPT_INSTALL_PATH ? &o->set.install_path
                              : id == OPT_SOURCE_DRIVE ? &o->set.source_drive
                                                       : nullptr;
        if (target == &o->artwork && !o->artwork.empty())
            return kit_error(2, "--artwork is given twice (\"" + o->artwork + "\" and \"" + optarg +
                                    "\"); a set has one picture");
        if (target) *target = optarg;
        else plain.push_back(optarg);
    }
    for (int i = optind; i < argc; ++i) plain.push_back(argv[i]);
    if (plain.size() != 2) return usage_error();
    o->game_dir = plain[0];
    o->set.out_dir = plain[1];
    if (o->method.size() != 1 || o->method[0] < '0' || o->method[0] > '4')
        return kit_error(2, "--method is 0 to 4, not \"" + o->method + "\"");
    if (o->quantize && is_form_file(o->artwork))
        return kit_error(2, "--quantize reduces a picture's colours; " + o->artwork +
                                " is a ready form file, shipped as it is");
    std::string problem = check_set_output(o->set);
    if (!problem.empty()) return kit_error(2, problem);
    return 0;
}

// The names of GAMEDIR's files, sorted; refuses (listing them) what the installer cannot
// install: sub-folders, entries that are not plain files, DOS device names, names that
// are not DOS 8.3 names, names the installer would lose or change (arj here stores every
// name as made on UNIX) and names that DOS would make the same.
int list_game_files(const std::string& dir, std::vector<std::string>* names) {
    std::error_code error;
    if (!fs::is_directory(dir, error)) return kit_error(2, dir + ": is not a folder");
    std::vector<std::string> folders, others, devices, bad_names, lost, clashes;
    std::map<std::string, std::string> by_dos_name;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
        std::string name = entry.path().filename().string();
        fs::file_status status = entry.symlink_status();
        std::string dos, problem;
        if (fs::is_directory(status)) folders.push_back(name);
        else if (!fs::is_regular_file(status)) others.push_back(name);
        else if (dos_is_device_name(name)) devices.push_back(name);
        else if (dos_name_of_host_entry(name.c_str(), &dos) != 0) bad_names.push_back(name);
        else if (!(problem = installed_name_problem(name, true)).empty())
            lost.push_back(name + ": " + problem);
        else if (by_dos_name.count(dos)) clashes.push_back(by_dos_name[dos] + " and " + name);
        else {
            by_dos_name[dos] = name;
            names->push_back(name);
        }
    }
    if (error) return kit_error(1, dir + ": cannot be read: " + error.message());
    struct Refusal { const char* why; std::vector<std::string>* list; };
    const Refusal refusals[] = {
        {"is a sub-folder, which the installer cannot install", &folders},
        {"is not a plain file", &others},
        {"is a DOS device name: DOS opens the device, never a file of that name", &devices},
        {"is not a DOS 8.3 file name", &bad_names},
        {"", &lost},   // each with its own reason
        {"are the same name to DOS", &clashes},
    };
    bool refused = false;
    for (const Refusal& r : refusals) {
        std::sort(r.list->begin(), r.list->end());
        for (const std::string& name : *r.list) {
            std::fprintf(stderr, "setkit: %s/%s%s%s\n", dir.c_str(), name.c_str(), *r.why ? " " : "",
                         r.why);
            refused = true;
        }
    }
    if (refused) return 2;
    if (names->empty()) return kit_error(2, dir + ": has no files to pack");
    std::sort(names->begin(), names->end());
    return 0;
}

// Runs a program of the kit or arj; on failure shows what it said.
int run_step(const std::vector<std::string>& argv, const std::string& dir, std::string* output) {
    int status = run_program(argv, dir, output);
    if (status == 0) return 0;
    std::fputs(output->c_str(), stderr);
    return kit_error(1, argv[0] + " failed (status " + std::to_string(status) + ")");
}

// arj reads the names from a list file, so that no name is ever taken for a switch; -+
// keeps the user's ARJ_SW switches out.
int pack_archive(const MakeOptions& o, const std::vector<std::string>& names,
                 const std::string& work, std::string* archive) {
    std::string list_text;
    for (const std::string& name : names) list_text += name + "\n";
    std::string list = work + "/files.lst";
    std::string problem =
        write_file_whole(list, std::vector<uint8_t>(list_text.begin(), list_text.end()), 0600);
    if (!problem.empty()) return kit_error(1, problem);
    *archive = work + "/set.arj";
    std::string output;
    std::string game_dir = fs::absolute(o.game_dir).string();
    return run_step({"arj", "a", "-m" + o.method, "-y", "-+", *archive, "!" + list}, game_dir,
                    &output);
}

// What the messages call the artwork: the user's file, or the demo artwork.
std::string artwork_name(const MakeOptions& o) {
    return o.artwork.empty() ? "the demo artwork" : o.artwork;
}

// The demo form file of an installed kit, in its share folder beside the programs'. In
// the build tree there is none, and demoart draws the demo artwork instead.
std::string installed_demo_form() {
    return sibling_program("../share/floppy-installer/") + FORM_NAME;
}

// A step on the user's artwork: formtool names the file when the file is at fault (a
// picture of the wrong size or of too many colours, a damaged form file), which the run
// refuses as bad input; any other failure is the tool's.
int artwork_step(const std::vector<std::string>& argv, const std::string& artwork,
                 std::string* output) {
    int status = run_program(argv, "", output);
    if (status == 0) return 0;
    std::fputs(output->c_str(), stderr);
    if (output->find("formtool: " + artwork + ": ") != std::string::npos)
        return kit_error(2, artwork + ": refused as artwork");
    return kit_error(1, argv[0] + " failed (status " + std::to_string(status) + ")");
}

// What loads but shows otherwise than it may be meant, as formtool notes it, told of the
// artwork as the user knows it (formtool may have read a scratch copy).
void forward_notes(const std::string& output, const std::string& name) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.find("note: ") != std::string::npos)
            std::fprintf(stderr, "setkit: %s: %s\n", name.c_str(), line.substr(line.find("note: ")).c_str());
}

// A form file is shipped only when formtool, which refuses what the installer's loader
// refuses, reads every image of it.
int copy_form(const std::string& from, const std::string& name, const std::string& form) {
    std::string output;
    if (int status = artwork_step({sibling_program("formtool"), "info", from}, from, &output))
        return status;
    forward_notes(output, name);
    std::error_code error;
    fs::copy_file(from, form, error);
    return error ? kit_error(1, from + ": cannot be copied: " + error.message()) : 0;
}

int make_form(const MakeOptions& o, const std::string& work, std::string* form) {
    std::string output;
    std::string artwork = o.artwork;
    *form = work + "/" + FORM_NAME;
    std::error_code error;
    if (artwork.empty() && fs::is_regular_file(installed_demo_form(), error))
        return copy_form(installed_demo_form(), artwork_name(o), *form);
    if (is_form_file(artwork)) return copy_form(artwork, artwork, *form);
    if (artwork.empty()) {
        artwork = work + "/artwork.png";
        if (int status = run_step({sibling_program("demoart"), artwork}, "", &output))
            return status;
    }
    std::vector<std::string> argv = {sibling_program("formtool"), "pack"};
    if (o.quantize) argv.push_back("--quantize");
    argv.insert(argv.end(), {*form, artwork});
    if (int status = artwork_step(argv, artwork, &output)) return status;
    forward_notes(output, artwork_name(o));
    return 0;
}

// The bytes of the game's files together.
uint64_t files_bytes(const MakeOptions& o, const std::vector<std::string>& names) {
    uint64_t total = 0;
    std::error_code error;
    for (const std::string& name : names) total += fs::file_size(fs::path(o.game_dir) / name, error);
    return total;
}

// Before anything is packed: the values must fit the programs' config block. The
// archive's size is not known yet and is taken as large as the files together, which it
// seldom passes; the exact check follows when the programs are stamped.
int check_values_fit(const MakeOptions& o, const std::vector<std::string>& names) {
    uint64_t total = files_bytes(o, names);
    ConfigValues v;
    v.archive_size = v.unpacked_size = std::to_string(total);
    v.source_drive = o.set.source_drive;
    v.install_path = o.set.install_path;
    v.form_file = FORM_NAME;
    std::string problem = config_block_problem(v);
    if (problem.empty()) return 0;
    return kit_error(2, problem + "; the files take " + bytes_text(total));
}

// An OUTDIR inside GAMEDIR would be packed into the next set made from it.
int check_output_outside_game(const MakeOptions& o) {
    std::error_code error;
    fs::path game = fs::weakly_canonical(fs::absolute(o.game_dir), error);
    fs::path out = fs::weakly_canonical(fs::absolute(o.set.out_dir), error);
    for (fs::path p = out; !p.empty(); p = p.parent_path()) {
        if (p == game)
            return kit_error(2, o.set.out_dir + ": is inside the game folder " + o.game_dir +
                                    "; put the set elsewhere");
        if (p == p.parent_path()) break;
    }
    return 0;
}

// Disk 1 holds the form file and at least a cluster of Source.001.
int check_form_fits(const MakeOptions& o, const std::string& form) {
    std::error_code error;
    uint64_t size = fs::file_size(form, error);
    if (error) return kit_error(1, form + ": cannot be read: " + error.message());
    std::string floppy = floppy_of(o.set);
    if (size <= floppy_form_room(floppy)) return 0;
    return kit_error(2, artwork_name(o) + ": its form file takes " + bytes_text(size) + "; disk 1 of a " +
                            floppy + " KB floppy has room for " + bytes_text(floppy_form_room(floppy)) +
                            " beside Source.001");
}

// "more than the N bytes that 127 disks of 1440 KB hold, the most a set may have"
std::string past_the_most_disks(const MakeOptions& o, uint64_t room) {
    return "more than the " + bytes_text(room) + " that " + std::to_string(DISK_NUMBER_MAX) + " disks of " +
           floppy_of(o.set) + " KB hold, the most a set may have";
}

// Before packing, the set's size as far as the files tell it. Stored (method 0), the
// archive is larger than the files together, so that a set past the most disks is
// certain and refused; packed, it is only warned of, and checked again once packed.
int check_disks_estimate(const MakeOptions& o, const std::vector<std::string>& names,
                         const std::string& form) {
    std::error_code error;
    uint64_t room = floppy_set_room(floppy_of(o.set), fs::file_size(form, error));
    uint64_t total = files_bytes(o, names);
    if (total <= room) return 0;
    std::string text = "the files take " + bytes_text(total) + ", " + past_the_most_disks(o, room);
    if (o.method == "0") return kit_error(2, text);
    kit_error(0, "warning: " + text + "; the set can be made only if arj packs them into that");
    return 0;
}

// Once packed, a set past the most disks is refused before a disk is written; a dry run
// reports it in its plan.
int check_archive_fits(const MakeOptions& o, const std::string& archive, const std::string& form) {
    std::error_code error;
    uint64_t room = floppy_set_room(floppy_of(o.set), fs::file_size(form, error));
    uint64_t size = fs::file_size(archive, error);
    if (o.dry_run || size <= room) return 0;
    return kit_error(2, "the archive takes " + bytes_text(size) + ", " + past_the_most_disks(o, room));
}

// The form file comes first, so that everything about the artwork is known before the
// game is packed, which may take long.
int build_set(const MakeOptions& o, const std::vector<std::string>& names,
              const std::string& work) {
    std::string archive, form, scratch = work + "/scratch";
    std::error_code error;
    fs::create_directory(scratch, error);
    if (error) return kit_error(1, scratch + ": cannot be made: " + error.message());
    if (int status = make_form(o, scratch, &form)) return status;
    if (int status = check_form_fits(o, form)) return status;
    if (int status = check_disks_estimate(o, names, form)) return status;
    if (int status = pack_archive(o, names, scratch, &archive)) return status;
    if (int status = check_archive_fits(o, archive, form)) return status;
    if (o.dry_run) return plan_set(o.set, archive, form);
    return write_set(o.set, archive, form, scratch, work);
}

}  // namespace

int make_command(int argc, char** argv) {
    MakeOptions o;
    if (int status = parse_options(argc, argv, &o)) return status < 0 ? 0 : status;
    std::vector<std::string> names;
    if (int status = list_game_files(o.game_dir, &names)) return status;
    if (int status = check_output_outside_game(o)) return status;
    if (!o.dry_run)
        if (int status = check_values_fit(o, names)) return status;
    std::string warning = install_path_levels_warning(o.set.install_path);
    if (!warning.empty()) kit_error(0, warning);
    OutputFolders folders;
    if (int status = o.dry_run ? start_scratch(&folders.work) : start_output(o.set.out_dir, &folders))
        return status;
    // Until the set is complete under its name, a signal takes the folders away with it.
    int removal_slot = signal_removal_add_folder(folders.removal_root().c_str());
    int status = build_set(o, names, folders.work);
    // The scratch of a dry run, or what a failed set made; a made set has become OUTDIR.
    if (status != 0 || o.dry_run) remove_unfinished(folders);
    signal_removal_drop(removal_slot);
    return status;
}
