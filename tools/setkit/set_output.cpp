#include "tools/setkit/set_output.h"
#include "tools/setkit/commands.h"
#include "tools/setkit/config_stamp.h"
#include "tools/setkit/kit_files.h"
#include "tools/mkdisks/disk_room.h"
#include "tools/mkdisks/fat12_image.h"
#include "tools/mkdisks/volume_label.h"

#include "disk_set/disk_set_format.h"
#include "disk_set/config_block_layout.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The same name serves while building and in the printed command, because the working folder
// becomes OUTDIR with its contents in place.
const char DISKS_FOLDER[] = "disks";

// What mkdisks reports of a set: its sizes and its count of disks.
struct DiskCounts {
    // Kept as the text mkdisks printed, since the sizes are passed on as strings; an empty field
    // means the value was not reported.
    std::string archive_size, unpacked_size, disks;
};

// Takes the output as pairs of words and skips keys it does not know. A value of two words would
// shift every pair after it, so mkdisks must print strictly one key and one value at a time. A
// repeated key keeps its last value.
int read_counts(const std::string& output, DiskCounts* counts) {
    std::istringstream lines(output);
    std::string key, value;
    while (lines >> key >> value) {
        if (key == "archive_size") counts->archive_size = value;
        if (key == "unpacked_size") counts->unpacked_size = value;
        if (key == "disks") counts->disks = value;
    }
    if (counts->archive_size.empty() || counts->unpacked_size.empty() || counts->disks.empty())
        return kit_error(1, "mkdisks did not report the set's sizes");
    return 0;
}

// Each set made gets an identity of its own, also one made again from the same files,
// so that check tells a disk of another set.
std::string new_set_identity() {
    std::random_device random;
    uint32_t identity = random();
    // A drawn 0 becomes 1, so mkdisks is never given identity 0.
    return std::to_string(identity ? identity : 1);
}

std::vector<std::string> mkdisks_argv(const SetOutput& set, const std::string& archive,
                                      const std::string& form, const std::string& to) {
    std::vector<std::string> argv = {sibling_program("mkdisks"), archive, to, "--form", form,
                                     "--format", floppy_of(set), "--set-id", new_set_identity()};
    // Without this option write_set expects loose Source.NNN files in the target folder, which
    // sort_into_floppies then moves.
    if (set.media != "folders") argv.push_back("--images");
    if (!set.label.empty()) argv.insert(argv.end(), {"--label", set.label});
    return argv;
}

// The values the programs get for this set.
ConfigValues set_values(const SetOutput& set, const DiskCounts& counts) {
    // Used for the plan only; write_set fills a StampChanges with the same five values. A value
    // added to one has to be added to the other, or the plan judges a different block from the one
    // stamped.
    ConfigValues v;
    v.archive_size = counts.archive_size;
    v.unpacked_size = counts.unpacked_size;
    v.source_drive = set.source_drive;
    v.install_path = set.install_path;
    v.form_file = set.form_name;
    return v;
}

// mkdisks writes Source.NNN and the form side by side; each disk gets its own folder,
// disk1/ (with the form), disk2/, ..., as it would be copied onto a floppy.
int sort_into_floppies(const std::string& flat, const std::string& disks, const SetOutput& set,
                       int count) {
    // One error code runs through all the steps: the first failure ends the loop and skips what
    // follows, so the message printed is that of the step that failed.
    std::error_code error;
    for (int n = 1; n <= count && !error; ++n) {
        std::string folder = disks + "/disk" + std::to_string(n);
        fs::create_directories(folder, error);
        if (!error) fs::rename(flat + "/" + source_disk_name(n), folder + "/" + source_disk_name(n), error);
        if (!error && n == 1) fs::rename(flat + "/" + set.form_name, folder + "/" + set.form_name, error);
    }
    // This removes only an empty folder. A file left in it, such as a disk beyond the reported
    // count, therefore fails the run instead of being dropped silently.
    if (!error) fs::remove(flat, error);
    return error ? kit_error(1, disks + ": the disks' folders cannot be made: " + error.message()) : 0;
}

// A path as the shell would take it back: quoted when it holds anything but safe bytes.
std::string shell_word(const std::string& text) {
    if (!text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                "0123456789_-./=+:,@%") == std::string::npos)
        return text;
    // Nothing is special to the shell inside single quotes except the quote itself, so each one
    // closes the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// OUTDIR as an absolute path without a trailing separator.
fs::path output_path(const std::string& out_dir) {
    // Normalizing keeps a trailing separator, and /tmp/set/ then has an empty file name; its
    // parent path is /tmp/set. Without that step the suffix start_output appends would name a
    // folder inside OUTDIR, not beside it.
    fs::path out = fs::absolute(out_dir).lexically_normal();
    return out.has_filename() ? out : out.parent_path();
}

// The disks go in the source drive, which is also the start drive where the installer
// opens its form file; the install path's drive is a folder of the user's choice. The
// disks, images or folders, are the source drive's media list in the order of their
// numbers.
void print_install_command(const SetOutput& set, int count) {
    std::string out = output_path(set.out_dir).string();
    std::string disks = out + "/" + DISKS_FOLDER;
    // Clearing bit 0x20 turns an ASCII letter into its capital, a (0x61) into A (0x41). It holds
    // for letters only, which is why the drive must have been checked before.
    std::string source(1, char(set.source_drive[0] & ~0x20));
    std::string target(1, char(set.install_path[0] & ~0x20));
    std::printf("set of %d disk%s in %s\ninstall it with:\n  %s", count, count == 1 ? "" : "s",
                disks.c_str(), shell_word(out + "/install_vga").c_str());
    const char* ending = set.media == "folders" ? "" : ".img";
    // Each disk repeats the same drive letter, as in A=/tmp/set/disks/disk1.img and then
    // disk2.img; the order of the options is the order of the disks.
    for (int n = 1; n <= count; ++n)
        std::printf(" --drive %s", shell_word(source + "=" + disks + "/disk" + std::to_string(n) +
                                              ending).c_str());
    if (source != "A") std::printf(" --start-drive %s", source.c_str());
    std::printf(" --drive %s=DIR\n(DIR: the folder that is drive %s:, where %s is made)\n",
                target.c_str(), target.c_str(), set.install_path.c_str());
}

// The pattern is taken by value because mkdtemp writes the chosen name over its six final X's. The
// folder's name reaches the caller only on success.
int make_private_folder(std::string pattern, std::string* work) {
    if (!mkdtemp(&pattern[0])) return 1;
    *work = pattern;
    return 0;
}

}  // namespace

std::string check_set_output(const SetOutput& set) {
    if (set.media != "1440" && set.media != "720" && set.media != "folders")
        return "--media is 1440, 720 or folders, not \"" + set.media + "\"";
    if (set.format != "1440" && set.format != "720")
        return "--format is 1440 or 720, not \"" + set.format + "\"";
    if (set.format != "1440" && set.media != "folders")
        return "--format is the floppy of --media folders; images take theirs from --media";
    if (!set.label.empty() && set.media == "folders")
        return "--label names the images' volumes; folders have none";
    if (!set.label.empty()) {
        std::string label_problem = volume_label_problem(set.label);
        if (!label_problem.empty()) return "--label \"" + set.label + "\" " + label_problem;
    }
    std::string problem = check_install_path(set.install_path);
    if (problem.empty()) problem = check_source_drive(set.source_drive);
    return problem;
}

int start_output(const std::string& out_dir, OutputFolders* folders) {
    std::error_code error;
    if (fs::exists(out_dir, error) && !(fs::is_directory(out_dir) && fs::is_empty(out_dir)))
        return kit_error(2, out_dir + ": exists and is not an empty folder");
    fs::path out = output_path(out_dir);
    for (fs::path p = out.parent_path(); !fs::exists(p, error) && p != p.parent_path(); p = p.parent_path())
        folders->made_parent = p.string();
    fs::create_directories(out.parent_path(), error);
    if (make_private_folder(out.string() + ".setkit-XXXXXX", &folders->work)) {
        remove_unfinished(*folders);
        return kit_error(1, out_dir + ": cannot make a folder beside it");
    }
    // mkdtemp keeps the folder private; the set gets a new folder's usual permissions.
    mode_t mask = umask(0);
    umask(mask);
    chmod(folders->work.c_str(), 0777 & ~mask);
    return 0;
}

void remove_unfinished(const OutputFolders& folders) {
    std::error_code error;
    if (!folders.work.empty()) fs::remove_all(folders.work, error);
    if (!folders.made_parent.empty()) fs::remove_all(folders.made_parent, error);
}

// The floppy of the set's disks: the image size, or the size each folder fits.
std::string floppy_of(const SetOutput& set) {
    // With media 720 this gives 720 and the format is ignored; with media folders and format 720
    // it gives 720 from the format.
    return set.media == "folders" ? set.format : set.media;
}

uint64_t floppy_form_room(const std::string& floppy) {
    const FloppyFormat& format = *floppy_format(std::atoi(floppy.c_str()));
    return form_room(floppy_clusters(format), floppy_cluster_bytes(format));
}

uint64_t floppy_set_room(const std::string& floppy, uint64_t form_size) {
    const FloppyFormat& format = *floppy_format(std::atoi(floppy.c_str()));
    return set_room(floppy_clusters(format), floppy_cluster_bytes(format), form_size);
}

// Unlike the folder of start_output, this one keeps mkdtemp's owner-only permissions, since it
// never becomes a set.
int start_scratch(std::string* work) {
    std::error_code error;
    fs::path temp = fs::temp_directory_path(error);
    if (error || make_private_folder((temp / "setkit-XXXXXX").string(), work))
        return kit_error(1, "cannot make a scratch folder in the temporary folder");
    return 0;
}

// OUTDIR is not touched until the last rename, so a failure in any earlier step leaves it as it
// was. Removing the working folder after a failure is not done here.
int write_set(const SetOutput& set, const std::string& archive, const std::string& form,
              const std::string& scratch, const std::string& work) {
    std::string disks = work + "/" + DISKS_FOLDER;
    // Folders need a second step: the files land in flat first and are then sorted into
    // disks/disk1, disks/disk2 and so on. Images go straight to their final place.
    std::string written = set.media == "folders" ? work + "/flat" : disks;
    std::string output;
    int status = run_program(mkdisks_argv(set, archive, form, written), "", &output);
    if (status != 0) {
        std::fputs(output.c_str(), stderr);
        return kit_error(1, "mkdisks failed (status " + std::to_string(status) + ")");
    }
    DiskCounts counts;
    if (int failed = read_counts(output, &counts)) return failed;
    int count = std::atoi(counts.disks.c_str());
    if (set.media == "folders")
        if (int failed = sort_into_floppies(written, disks, set, count)) return failed;
    StampChanges changes;
    changes.archive_size = counts.archive_size;
    changes.unpacked_size = counts.unpacked_size;
    changes.install_path = set.install_path;
    changes.source_drive = set.source_drive;
    changes.form_file = set.form_name;
    // Zero clears a fuse the source program may carry; a negative value would keep it.
    changes.fuse = 0;
    for (const char* program : {"install_vga", "install_ega"})
        if (int failed = stamp_copy(sibling_program(program), work + "/" + program, changes)) return failed;
    std::error_code error;
    // The scratch folder lies inside work and holds the archive mkdisks read, so it goes after the
    // split but before the rename, or it would become part of the set.
    fs::remove_all(scratch, error);
    fs::rename(work, output_path(set.out_dir), error);
    if (error) return kit_error(1, set.out_dir + ": the set cannot be put there: " + error.message());
    print_install_command(set, count);
    return 0;
}

int plan_set(const SetOutput& set, const std::string& archive, const std::string& form) {
    std::string floppy = floppy_of(set);
    std::string other = floppy == "1440" ? "720" : "1440";
    DiskCounts chosen, others;
    std::error_code error;
    uint64_t form_size = fs::file_size(form, error);
    if (error) return kit_error(1, form + ": cannot be read: " + error.message());
    for (const std::string& size : {floppy, other}) {
        // The chosen floppy's disk 1 holds the form (checked before packing); the other
        // floppy is only reported, and one whose disk 1 cannot hold it takes no set.
        if (size == other && form_size > floppy_form_room(other)) continue;
        SetOutput s = set;
        s.media = "folders";
        s.format = size;
        // With --plan mkdisks makes no folder and writes nothing.
        std::vector<std::string> argv = mkdisks_argv(s, archive, form, archive + ".plan");
        argv.push_back("--plan");
        std::string output;
        int status = run_program(argv, "", &output);
        if (status != 0) {
            std::fputs(output.c_str(), stderr);
            return kit_error(1, "mkdisks failed (status " + std::to_string(status) + ")");
        }
        if (int failed = read_counts(output, size == floppy ? &chosen : &others)) return failed;
    }
    std::string media = set.media == "folders" ? "folders of " + floppy + " KB floppies"
                                                : floppy + " KB floppy images";
    int status = 0;
    std::printf("plan (nothing written): a set on %s\narchive_size %s\nunpacked_size %s\ndisks %s\n",
                media.c_str(), chosen.archive_size.c_str(), chosen.unpacked_size.c_str(),
                chosen.disks.c_str());
    if (std::atoi(chosen.disks.c_str()) > DISK_NUMBER_MAX) {
        std::printf("too many disks: a set has at most %d\n", DISK_NUMBER_MAX);
        status = 2;
    }
    if (others.disks.empty())
        std::printf("disks on %s KB floppies: none, the form file does not fit on disk 1 (%s; "
                    "disk 1 has room for %s)\n", other.c_str(), bytes_text(form_size).c_str(),
                    bytes_text(floppy_form_room(other)).c_str());
    else
        std::printf("disks on %s KB floppies: %s\n", other.c_str(), others.disks.c_str());
    ConfigValues v = set_values(set, chosen);
    std::string problem = config_block_problem(v);
    std::printf("install path %s: %s\n", set.install_path.c_str(),
                problem.empty() ? "fits" : "does not fit");
    std::printf("config block: %zu of %d bytes%s%s\n", config_block_bytes(v), CONFIG_BLOCK_SIZE,
                problem.empty() ? "" : "; ", problem.c_str());
    return problem.empty() ? status : 2;
}
