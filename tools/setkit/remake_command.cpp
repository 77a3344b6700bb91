// setkit remake DISKS... OUTDIR: an existing set split again onto other media. The
// archive the disks hold is carried over byte for byte, and so is the form file of disk
// 1; the kit's programs are stamped for the new set.
#include "tools/setkit/archive_test.h"
#include "tools/setkit/commands.h"
#include "tools/setkit/config_stamp.h"
#include "tools/setkit/kit_files.h"
#include "tools/setkit/set_disks.h"
#include "tools/setkit/set_output.h"

#include "disk_set/disk_set_format.h"
#include "platform/common/command_line/command_options.h"
#include "platform/media/disk_set_media.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_files.h"
#include "platform/common/dos_names.h"
#include "platform/dos/machine_control.h"
#include "platform/common/signal_removals.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

const char USAGE[] =
    "usage: setkit remake DISKS... OUTDIR [--media 1440|720|folders] [--format 1440|720]\n"
    "                     [--label TEXT] [--program PROGRAM] [--force]\n"
    "\n"
    "Reads a whole set from DISKS (folders, Source.NNN files, disk images or folders of\n"
    "images, as setkit check takes them) and makes it again in OUTDIR on the media chosen,\n"
    "as setkit make does: the same archive bytes, the form file of disk 1 carried over\n"
    "unchanged, install_vga and install_ega stamped for the new set. --program names a\n"
    "program of the old set, whose install path, source drive and form file name the new\n"
    "set keeps (default C:\\GAME, A: and INSTALL.FRM). OUTDIR must be new or empty.\n"
    "The archive is tested first, as setkit check tests it; a set whose archive has a\n"
    "fault (a damaged entry, named with its disks) is not remade, unless --force asks\n"
    "for a copy as it is.\n"
    "\n"
    "Exit status: 0 done, 1 the disks are not a whole set or a tool failed, 2 usage or\n"
    "refused.\n";

enum OptionId { OPT_HELP = 256, OPT_MEDIA, OPT_FORMAT, OPT_LABEL, OPT_PROGRAM, OPT_FORCE };

const option LONG_OPTIONS[] = {
    {"help", no_argument, nullptr, OPT_HELP},
    {"media", required_argument, nullptr, OPT_MEDIA},
    {"format", required_argument, nullptr, OPT_FORMAT},
    {"label", required_argument, nullptr, OPT_LABEL},
    {"program", required_argument, nullptr, OPT_PROGRAM},
    {"force", no_argument, nullptr, OPT_FORCE},
    {nullptr, 0, nullptr, 0},
};

struct RemakeOptions {
    std::vector<std::string> media;
    std::string program;
    ConfigValues values;  // the program's, when there is one
    bool force = false;   // copy an archive that does not test sound
    SetOutput set;
};

// A set as make keeps it: OUT/disks (or a floppy's folder OUT/disks/diskN) with the
// set's programs beside disks/. The program there, or "".
std::string program_beside_disks(const std::string& medium) {
    fs::path path = fs::absolute(medium).lexically_normal();
    if (!path.has_filename()) path = path.parent_path();
    std::error_code error;
    for (const fs::path& folder : {path, path.parent_path()}) {
        if (folder.filename() != "disks") continue;
        for (const char* program : {"install_vga", "install_ega"}) {
            fs::path beside = folder.parent_path() / program;
            if (fs::is_regular_file(beside, error)) {
                kit_error(0, "the set's values (install path, source drive, form file) from " +
                                 beside.string());
                return beside.string();
            }
        }
    }
    return "";
}

// 0 to go on, -1 after --help, or the status of a refusal.
int parse_options(int argc, char** argv, RemakeOptions* o) {
    begin_options();
    std::string word;
    for (int id; (id = next_option(argc, argv, "-h", LONG_OPTIONS, &word)) != -1;) {
        if (id == 'h' || id == OPT_HELP) {
            std::fputs(USAGE, stdout);
            return -1;
        }
        if (is_option_fault(id)) return usage_fault("setkit", option_fault_text(id, word), USAGE);
        if (id == OPT_FORCE) {
            o->force = true;
            continue;
        }
        std::string* target = id == OPT_MEDIA     ? &o->set.media
                              : id == OPT_FORMAT  ? &o->set.format
                              : id == OPT_LABEL   ? &o->set.label
                              : id == OPT_PROGRAM ? &o->program
                                                  : nullptr;
        if (target) *target = optarg;
        else o->media.push_back(optarg);
    }
    for (int i = optind; i < argc; ++i) o->media.push_back(argv[i]);
    if (o->media.size() < 2) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    o->set.out_dir = o->media.back();
    o->media.pop_back();
    if (o->program.empty()) o->program = program_beside_disks(o->media[0]);
    if (!o->program.empty()) {
        std::vector<uint8_t> bytes;
        size_t block_at;
        if (load_program(o->program, &bytes, &block_at, &o->values) != 0) return 2;
        o->set.install_path = o->values.install_path;
        o->set.source_drive = o->values.source_drive;
        o->set.form_name = o->values.form_file;
    }
    std::string problem = check_set_output(o->set);
    return problem.empty() ? 0 : kit_error(2, problem);
}

// The rest of an open file from where it stands, into *data: 0, or -1 when fewer bytes
// came than the file holds (a read that failed on a damaged disk gives none).
int read_rest(uint16_t handle, std::vector<uint8_t>* data) {
    int32_t at = dos_set_position(handle, 0, 1);  // from the current position
    int32_t end = dos_set_position(handle, 0, DOS_SEEK_END);
    if (at < 0 || end < at || dos_set_position(handle, at, DOS_SEEK_START) != at) return -1;
    uint8_t buffer[32768];
    int64_t left = end - at;
    for (int32_t n; left > 0 && (n = dos_read_file(handle, buffer, sizeof buffer)) > 0; left -= n)
        data->insert(data->end(), buffer, buffer + n);
    return left == 0 ? 0 : -1;
}

// The archive: each disk's data after its label, disk 1 first, as the stream's parts
// hold it.
int join_archive(const ArchiveStream& disks, const std::string& path) {
    std::vector<uint8_t> archive;
    uint8_t buffer[32768];
    for (const ArchivePart& part : disks.parts) {
        for (int32_t at = 0, n; at < part.length; at += n) {
            uint32_t want = uint32_t(std::min<int32_t>(int32_t(sizeof buffer), part.length - at));
            n = read_part_file(part, uint32_t(part.offset + at), buffer, want);
            if (n <= 0) return kit_error(1, part.path + ": cannot be read");
            archive.insert(archive.end(), buffer, buffer + n);
        }
    }
    std::string problem = write_file_whole(path, archive, 0600);
    return problem.empty() ? 0 : kit_error(1, problem);
}

// The archive is tested as check tests it before it is copied: a set that cannot install
// is not made again under a new identity, unless --force asks for a copy as it is.
int test_before_copy(const RemakeOptions& o, ArchiveStream* disks) {
    int faults = test_set_archive(disks);
    if (faults == 0) return 0;
    std::string found = std::to_string(faults) + (faults == 1 ? " fault" : " faults");
    if (!o.force)
        return kit_error(1, "the set's archive has " + found +
                                " (above); nothing is made (--force copies it as it is)");
    kit_error(0, "warning: the set's archive has " + found + " (above); copied as it is (--force)");
    return 0;
}

// The form file from the medium disk 1 lies in, as the installer opens it there.
int copy_form(const Disk& first, const std::string& name, const std::string& path) {
    MediumKind kind;
    std::vector<SetMedium> media;
    std::string reason, dos;
    int error = 0;
    uint16_t handle = 0;
    // A container holds several disks: the form file is on the first that has it.
    if (open_set_media(first.medium, &kind, &media, &reason) == 0 &&
        dos_name_of_host_entry(name.c_str(), &dos) == 0)
        for (size_t i = 0; i < media.size() && handle == 0; ++i)
            handle = dos_open_medium_file(media[i].medium, {dos}, &error);
    if (handle == 0)
        return kit_error(1, first.medium + ": disk 1 holds no form file " + name +
                                " (--program names the old set's program and its form file)");
    std::vector<uint8_t> form;
    int read = read_rest(handle, &form);
    dos_close_file(handle);
    if (read != 0) return kit_error(1, first.medium + ": the form file " + name + " cannot be read");
    std::string problem = write_file_whole(path, form, 0600);
    return problem.empty() ? 0 : kit_error(1, problem);
}

int remake(const RemakeOptions& o, std::vector<Disk>* disks, const std::string& work) {
    for (const std::string& medium : o.media)
        if (int status = add_medium(medium, disks)) return status;
    std::map<int, Disk*> sound;
    uint64_t total = 0;
    int faults = check_disks(disks, &sound, &total);
    long long archive_size = o.program.empty() ? 0 : std::atoll(o.values.archive_size.c_str());
    if (archive_size > 0) faults += report_missing_disks(sound, total, uint64_t(archive_size));
    if (faults != 0) return kit_error(1, "the disks are not a whole set; nothing is made");
    std::string scratch = work + "/scratch";
    std::error_code error;
    fs::create_directory(scratch, error);
    if (error) return kit_error(1, scratch + ": cannot be made: " + error.message());
    std::string archive = scratch + "/set.arj", form = scratch + "/" + o.set.form_name;
    ArchiveStream stream;
    add_disk_parts(sound, &stream);
    int status = test_before_copy(o, &stream);
    if (status == 0) status = join_archive(stream, archive);
    close_archive_stream(&stream);
    if (status != 0) return status;
    if (int failed = copy_form(*sound.begin()->second, o.set.form_name, form)) return failed;
    return write_set(o.set, archive, form, scratch, work);
}

}  // namespace

int remake_command(int argc, char** argv) {
    RemakeOptions o;
    if (int status = parse_options(argc, argv, &o)) return status < 0 ? 0 : status;
    OutputFolders folders;
    if (int status = start_output(o.set.out_dir, &folders)) return status;
    // Until the set is complete under its name, a signal takes the folders away with it.
    int removal_slot = signal_removal_add_folder(folders.removal_root().c_str());
    // The old disks are read through the emulated PC's DOS handles and medium table.
    host_start_headless();
    std::vector<Disk> disks;
    int status = remake(o, &disks, folders.work);
    for (const Disk& d : disks)
        if (d.handle) dos_close_file(d.handle);
    host_shutdown();
    if (status != 0) remove_unfinished(folders);
    signal_removal_drop(removal_slot);
    return status;
}
