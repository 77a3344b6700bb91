// setkit make GAMEDIR OUTDIR: a whole installable set from a folder of game files. The
// set is built in a temporary folder beside OUTDIR and renamed to OUTDIR when complete,
// so a failed run leaves nothing behind.
#include "tools/setkit/commands.h"
#include "tools/setkit/config_stamp.h"
#include "tools/setkit/installed_names.h"
#include "tools/setkit/kit_files.h"

#include "platform/command_line/command_options.h"
#include "platform/dos_names.h"
#include "platform/signal_removals.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const char USAGE[] =
    "usage: setkit make GAMEDIR OUTDIR [--method 0-4] [--artwork PNG]\n"
    "                   [--media 1440|720|folders] [--install-path PATH]\n"
    "                   [--source-drive A:|B:]\n"
    "\n"
    "Packs every file of GAMEDIR with arj (--method, default 1, the best), the form file\n"
    "INSTALL.FRM from --artwork (a 640x400 PNG of at most 16 colours; default the demo\n"
    "artwork) and splits the archive over disks with the form on disk 1: 1440 (the\n"
    "default) and 720 make FAT12 floppy images OUTDIR/disks/disk1.img, ... of that size;\n"
    "--media folders puts Source.001, Source.002, ... and INSTALL.FRM into OUTDIR/disks,\n"
    "each disk's files within a 1.44 MB floppy. OUTDIR also gets\n"
    "install_vga and install_ega stamped with the set's sizes, --install-path (default\n"
    "C:\\GAME) and --source-drive (default A:). Prints the command that installs the set.\n"
    "GAMEDIR may hold only plain files with DOS 8.3 names; OUTDIR must be new or empty.\n"
    "\n"
    "Exit status: 0 done, 1 a tool or a file failed, 2 refused or usage.\n";

const char FORM_NAME[] = "INSTALL.FRM";
const char DISKS_FOLDER[] = "disks";

struct MakeOptions {
    std::string game_dir, out_dir;
    std::string method = "1";
    std::string artwork;
    std::string media = "1440";
    std::string install_path = "C:\\GAME";
    std::string source_drive = "A:";
};

int usage_error() {
    std::fputs(USAGE, stderr);
    return 2;
}

enum OptionId { OPT_HELP = 256, OPT_METHOD, OPT_ARTWORK, OPT_MEDIA, OPT_INSTALL_PATH, OPT_SOURCE_DRIVE };

const option LONG_OPTIONS[] = {
    {"help", no_argument, nullptr, OPT_HELP},
    {"method", required_argument, nullptr, OPT_METHOD},
    {"artwork", required_argument, nullptr, OPT_ARTWORK},
    {"media", required_argument, nullptr, OPT_MEDIA},
    {"install-path", required_argument, nullptr, OPT_INSTALL_PATH},
    {"source-drive", required_argument, nullptr, OPT_SOURCE_DRIVE},
    {nullptr, 0, nullptr, 0},
};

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
        std::string* target = id == OPT_METHOD         ? &o->method
                              : id == OPT_ARTWORK      ? &o->artwork
                              : id == OPT_MEDIA        ? &o->media
                              : id == OPT_INSTALL_PATH ? &o->install_path
                              : id == OPT_SOURCE_DRIVE ? &o->source_drive
                                                       : nullptr;
        if (target) *target = optarg;
        else plain.push_back(optarg);
    }
    for (int i = optind; i < argc; ++i) plain.push_back(argv[i]);
    if (plain.size() != 2) return usage_error();
    o->game_dir = plain[0];
    o->out_dir = plain[1];
    if (o->method.size() != 1 || o->method[0] < '0' || o->method[0] > '4')
        return kit_error(2, "--method is 0 to 4, not \"" + o->method + "\"");
    if (o->media != "1440" && o->media != "720" && o->media != "folders")
        return kit_error(2, "--media is 1440, 720 or folders, not \"" + o->media + "\"");
    std::string problem = check_install_path(o->install_path);
    if (problem.empty()) problem = check_source_drive(o->source_drive);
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

// The demo form file of an installed kit, in its share folder beside the programs'. In
// the build tree there is none, and demoart draws the demo artwork instead.
std::string installed_demo_form() {
    return sibling_program("../share/floppy-installer/") + FORM_NAME;
}

int make_form(const MakeOptions& o, const std::string& work, std::string* form) {
    std::string output;
    std::string artwork = o.artwork;
    *form = work + "/" + FORM_NAME;
    std::error_code error;
    if (artwork.empty() && fs::is_regular_file(installed_demo_form(), error)) {
        fs::copy_file(installed_demo_form(), *form, error);
        return error ? kit_error(1, installed_demo_form() + ": cannot be copied") : 0;
    }
    if (artwork.empty()) {
        artwork = work + "/artwork.png";
        if (int status = run_step({sibling_program("demoart"), artwork}, "", &output))
            return status;
    }
    return run_step({sibling_program("formtool"), "pack", *form, artwork}, "", &output);
}

// mkdisks writes the disks into OUTDIR's disks folder and reports the set's sizes.
int make_disks(const MakeOptions& o, const std::string& archive, const std::string& form,
               const std::string& disks, StampChanges* sizes, std::string* disk_count) {
    std::error_code error;
    fs::create_directory(disks, error);
    if (error) return kit_error(1, disks + ": cannot be made: " + error.message());
    std::vector<std::string> argv = {sibling_program("mkdisks"), archive, disks, "--form", form};
    if (o.media != "folders") argv.insert(argv.end(), {"--images", "--format", o.media});
    std::string output;
    if (int status = run_step(argv, "", &output)) return status;
    std::istringstream lines(output);
    std::string key, value;
    while (lines >> key >> value) {
        if (key == "archive_size") sizes->archive_size = value;
        if (key == "unpacked_size") sizes->unpacked_size = value;
        if (key == "disks") *disk_count = value;
    }
    if (sizes->archive_size.empty() || sizes->unpacked_size.empty())
        return kit_error(1, "mkdisks did not report the set's sizes");
    return 0;
}

// A path as the shell would take it back: quoted when it holds anything but safe bytes.
std::string shell_word(const std::string& text) {
    if (!text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                "0123456789_-./=+:,@%") == std::string::npos)
        return text;
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// OUTDIR as an absolute path without a trailing separator.
fs::path output_path(const std::string& out_dir) {
    fs::path out = fs::absolute(out_dir).lexically_normal();
    return out.has_filename() ? out : out.parent_path();
}

// The disks go in the source drive, which is also the start drive where the installer
// opens its form file; the install path's drive is a folder of the user's choice.
void print_install_command(const MakeOptions& o, const std::string& disk_count) {
    std::string out = output_path(o.out_dir).string();
    std::string disks = out + "/" + DISKS_FOLDER;
    std::string source(1, char(o.source_drive[0] & ~0x20));
    std::string target(1, char(o.install_path[0] & ~0x20));
    std::printf("set of %s disk%s in %s\ninstall it with:\n  %s", disk_count.c_str(),
                disk_count == "1" ? "" : "s", disks.c_str(),
                shell_word(out + "/install_vga").c_str());
    if (o.media == "folders") {
        std::printf(" --drive %s", shell_word(source + "=" + disks).c_str());
    } else {
        std::vector<std::string> images;
        std::error_code error;
        for (const fs::directory_entry& e : fs::directory_iterator(disks, error))
            if (e.path().filename().string() != FORM_NAME) images.push_back(e.path().string());
        // disk1.img, disk2.img, ..., disk10.img: in the order of their numbers.
        std::sort(images.begin(), images.end(), [](const std::string& a, const std::string& b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        for (const std::string& image : images)
            std::printf(" --drive %s", shell_word(source + "=" + image).c_str());
    }
    if (source != "A") std::printf(" --start-drive %s", source.c_str());
    std::printf(" --drive %s=DIR\n(DIR: the folder that is drive %s:, where %s is made)\n",
                target.c_str(), target.c_str(), o.install_path.c_str());
}

// An empty or missing OUTDIR, and the temporary folder beside it where the set is built.
int start_output(const std::string& out_dir, std::string* work) {
    std::error_code error;
    if (fs::exists(out_dir, error) && !(fs::is_directory(out_dir) && fs::is_empty(out_dir)))
        return kit_error(2, out_dir + ": exists and is not an empty folder");
    fs::path out = output_path(out_dir);
    fs::create_directories(out.parent_path(), error);
    std::string pattern = out.string() + ".setkit-XXXXXX";
    if (!mkdtemp(&pattern[0])) return kit_error(1, out_dir + ": cannot make a folder beside it");
    // mkdtemp keeps the folder private; the set gets a new folder's usual permissions.
    mode_t mask = umask(0);
    umask(mask);
    chmod(pattern.c_str(), 0777 & ~mask);
    *work = pattern;
    return 0;
}

int build_set(const MakeOptions& o, const std::vector<std::string>& names,
              const std::string& work) {
    std::string archive, form, disk_count;
    StampChanges changes;
    if (int status = pack_archive(o, names, work, &archive)) return status;
    if (int status = make_form(o, work, &form)) return status;
    if (int status = make_disks(o, archive, form, work + "/" + DISKS_FOLDER, &changes,
                                &disk_count))
        return status;
    changes.install_path = o.install_path;
    changes.source_drive = o.source_drive;
    changes.form_file = FORM_NAME;
    changes.fuse = 0;
    for (const char* program : {"install_vga", "install_ega"})
        if (int status = stamp_copy(sibling_program(program), work + "/" + program, changes))
            return status;
    std::error_code error;
    for (const char* scratch : {"set.arj", "files.lst", "artwork.png", FORM_NAME})
        fs::remove(work + "/" + scratch, error);
    fs::rename(work, output_path(o.out_dir), error);
    if (error) return kit_error(1, o.out_dir + ": the set cannot be put there: " + error.message());
    print_install_command(o, disk_count);
    return 0;
}

}  // namespace

int make_command(int argc, char** argv) {
    MakeOptions o;
    if (int status = parse_options(argc, argv, &o)) return status < 0 ? 0 : status;
    std::vector<std::string> names;
    if (int status = list_game_files(o.game_dir, &names)) return status;
    std::string work;
    if (int status = start_output(o.out_dir, &work)) return status;
    // Until the set is complete under its name, a signal takes the folder away with it.
    int removal_slot = signal_removal_add_folder(work.c_str());
    int status = build_set(o, names, work);
    if (status != 0) {
        std::error_code error;
        fs::remove_all(work, error);
    }
    signal_removal_drop(removal_slot);
    return status;
}
