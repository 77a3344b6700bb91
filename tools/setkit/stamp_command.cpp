// setkit stamp: shows or sets the config block of a copy of install_vga or install_ega.
#include "tools/setkit/commands.h"
#include "tools/setkit/config_stamp.h"
#include "tools/setkit/kit_files.h"

#include "platform/common/command_line/command_options.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

const char USAGE[] =
    "usage: setkit stamp PROGRAM --show\n"
    "       setkit stamp PROGRAM -o OUT [--archive-size N] [--unpacked-size N]\n"
    "                    [--source-drive A:|B:] [--install-path PATH] [--form-file NAME]\n"
    "                    [--fuse | --no-fuse]\n"
    "\n"
    "--show  prints the five values of the program's config block, one per line, and\n"
    "        \"fuse yes\" when the block begins FUSE: (the program then ends at once).\n"
    "-o OUT  writes a copy of PROGRAM, executable like it, with the values given and the\n"
    "        others kept; PROGRAM itself is never changed. Numbers have 1 to 9 digits;\n"
    "        the install path has at most 25 characters, a drive C: to Z: and DOS 8.3\n"
    "        directory names; the form file is an 8.3 name; all five with their\n"
    "        terminators fit the block's 54 bytes.\n"
    "\n"
    "Exit status: 0 done, 1 the copy could not be written, 2 refused, unreadable or usage.\n";

enum OptionId {
    OPT_HELP = 256, OPT_SHOW, OPT_ARCHIVE_SIZE, OPT_UNPACKED_SIZE, OPT_SOURCE_DRIVE, OPT_INSTALL_PATH,
    OPT_FORM_FILE, OPT_FUSE, OPT_NO_FUSE
};

const option LONG_OPTIONS[] = {
    {"help", no_argument, nullptr, OPT_HELP},
    {"show", no_argument, nullptr, OPT_SHOW},
    {"archive-size", required_argument, nullptr, OPT_ARCHIVE_SIZE},
    {"unpacked-size", required_argument, nullptr, OPT_UNPACKED_SIZE},
    {"source-drive", required_argument, nullptr, OPT_SOURCE_DRIVE},
    {"install-path", required_argument, nullptr, OPT_INSTALL_PATH},
    {"form-file", required_argument, nullptr, OPT_FORM_FILE},
    {"fuse", no_argument, nullptr, OPT_FUSE},
    {"no-fuse", no_argument, nullptr, OPT_NO_FUSE},
    {nullptr, 0, nullptr, 0},
};

// "-o" or "--NAME" of an option that takes a value.
std::string option_name(int id) {
    // The table ends at the entry without a name. The short option o has no entry in it, so it
    // falls through to the return below.
    for (const option* o = LONG_OPTIONS; o->name; ++o)
        if (o->val == id) return std::string("--") + o->name;
    return "-o";
}

int usage_error() {
    std::fputs(USAGE, stderr);
    return 2;
}

// Nothing is printed until the program has been read and its block understood, so a refused
// program gives no partial list.
int show_block(const std::string& program) {
    std::vector<uint8_t> bytes;
    size_t block_at;
    ConfigValues v;
    if (int status = load_program(program, &bytes, &block_at, &v)) return status;
    std::printf("archive_size %s\nunpacked_size %s\nsource_drive %s\ninstall_path %s\n"
                "form_file %s\n",
                v.archive_size.c_str(), v.unpacked_size.c_str(), v.source_drive.c_str(),
                v.install_path.c_str(), v.form_file.c_str());
    if (v.fused) std::printf("fuse yes\n");
    return 0;
}

// Empty stands for "not given" and keeps the program's value. An empty value can therefore not be
// stamped this way, and stamp_command refuses one on the command line.
void apply(const std::string& change, std::string* value) {
    if (!change.empty()) *value = change;
}

}  // namespace

// The longest program read: the installer's programs are about 4 MB.
const size_t PROGRAM_MAX_BYTES = 64 << 20;

// Finds the block before reading it, as the reader needs its offset; the first problem met is the
// one reported. The offset and values are meant for use only when this returns 0.
int load_program(const std::string& program, std::vector<uint8_t>* bytes, size_t* block_at,
                 ConfigValues* values) {
    int read = read_whole_file(program, PROGRAM_MAX_BYTES, bytes);
    if (read != WHOLE_FILE_READ)
        return kit_error(2, program + ": " + whole_file_problem(read, PROGRAM_MAX_BYTES, "a program"));
    std::string problem = find_config_block(bytes->data(), bytes->size(), block_at);
    if (problem.empty()) problem = read_config_block(bytes->data() + *block_at, values);
    if (!problem.empty()) return kit_error(2, program + ": " + problem);
    return 0;
}

// Loads the whole program, merges the changes into the values it already has and lays the new
// block over the old one. The bytes are overwritten in place, so the program's length and
// everything outside the block stay the same.
int stamp_copy(const std::string& program, const std::string& out, const StampChanges& changes) {
    // Asked before anything is read, so that an output that is the program itself, or a folder, is
    // refused at once.
    std::string problem = output_problem(out, {program});
    if (!problem.empty()) return kit_error(2, out + ": " + problem);
    std::vector<uint8_t> bytes;
    size_t block_at;
    ConfigValues v;
    if (int status = load_program(program, &bytes, &block_at, &v)) return status;
    apply(changes.archive_size, &v.archive_size);
    apply(changes.unpacked_size, &v.unpacked_size);
    apply(changes.source_drive, &v.source_drive);
    apply(changes.install_path, &v.install_path);
    apply(changes.form_file, &v.form_file);
    // The field has three states: negative keeps the program's fuse, 0 clears it and 1 sets it.
    if (changes.fuse >= 0) v.fused = changes.fuse == 1;
    // Makes b: into B:. A text of any other length is left as it is for the check below to judge.
    if (v.source_drive.size() == 2) v.source_drive[0] = char(v.source_drive[0] & ~0x20);
    // The merged values are checked, not the changes alone, because all five share one block and a
    // longer path may leave too little room for a kept name.
    problem = check_config_values(v);
    if (!problem.empty()) return kit_error(2, problem);
    std::vector<uint8_t> block = make_config_block(v);
    std::copy(block.begin(), block.end(), bytes.begin() + long(block_at));
    struct stat st;
    // The copy takes the program's permission bits, so it stays executable; 0755 is used when they
    // cannot be read.
    unsigned mode = stat(program.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0755u;
    problem = write_file_whole(out, bytes, mode);
    if (!problem.empty()) return kit_error(1, problem);
    return 0;
}

int stamp_command(int argc, char** argv) {
    std::string program, out;
    StampChanges changes;
    bool show = false;
    int others = 0;  // options and operands besides PROGRAM
    begin_options();
    std::string word;
    // "-": PROGRAM comes first, the options after it in any order.
    for (int id; (id = next_option(argc, argv, "-ho:", LONG_OPTIONS, &word)) != -1;) {
        if (id == 'h' || id == OPT_HELP) {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (is_option_fault(id))
            return usage_fault("setkit", option_fault_text(id, word), USAGE);
        if ((id == 1) != program.empty()) return usage_error();
        if (id == 1) {
            program = optarg;
            continue;
        }
        ++others;
        if (id == OPT_SHOW) show = true;
        if (id == OPT_FUSE || id == OPT_NO_FUSE) changes.fuse = id == OPT_FUSE;
        std::string* target = id == 'o'                 ? &out
                              : id == OPT_ARCHIVE_SIZE  ? &changes.archive_size
                              : id == OPT_UNPACKED_SIZE ? &changes.unpacked_size
                              : id == OPT_SOURCE_DRIVE  ? &changes.source_drive
                              : id == OPT_INSTALL_PATH  ? &changes.install_path
                              : id == OPT_FORM_FILE     ? &changes.form_file
                                                        : nullptr;
        if (!target) continue;
        *target = optarg;
        if (target->empty()) return kit_error(2, option_name(id) + " needs a value");
    }
    if (program.empty() || optind < argc) return usage_error();
    if (show) return others == 1 ? show_block(program) : usage_error();
    if (out.empty()) return usage_error();
    int status = stamp_copy(program, out, changes);
    std::string warning = install_path_levels_warning(changes.install_path);
    if (status == 0 && !warning.empty()) kit_error(0, warning);
    return status;
}
