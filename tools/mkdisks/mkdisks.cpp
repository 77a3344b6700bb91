// mkdisks ARCHIVE OUTDIR [--form FILE] [--images] [--format 1440|720] [--label TEXT]
//         [--capacity BYTES] [--archive-size BYTES]
//
// Splits an ARJ archive over a set of source disks: Source.001, Source.002, ..., each a
// 16-byte label ("BRISKLOOM DISK", the disk number, a spare byte) and then its share of
// the archive. Each disk is counted in clusters of the floppy format, so that its files
// really fit: disk 1 also carries the form file. The disks go into OUTDIR as files, or
// with --images as FAT12 images OUTDIR/disk1.img, disk2.img, ... with volume labels.
// --archive-size pads the archive with zero bytes after its end-of-archive header up to
// exactly that many bytes. The set's identity (--set-id, else one drawn from the archive's
// bytes) goes into each label's last byte and the images' volume serial numbers, so that
// a disk of another set is told apart. Prints the two numbers the installer's config block must
// hold: the archive's size on the disks and the size it unpacks to. Disks of an earlier
// set left in OUTDIR (Source.NNN or diskN.img that this run did not write) are removed,
// each named, so that the folder holds one set only.
#include "tools/mkdisks/arj_sizes.h"
#include "tools/mkdisks/fat12_image.h"
#include "tools/mkdisks/volume_label.h"

#include "disk_set/config_block_layout.h"
#include "disk_set/disk_set_format.h"
#include "platform/common/command_line/command_options.h"
#include "platform/common/command_line/number_text.h"
#include "platform/common/dos_names.h"
#include "platform/host/signal_end.h"
#include "tools/whole_files/whole_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char USAGE[] =
    "usage: mkdisks ARCHIVE OUTDIR [options]\n"
    "Splits an ARJ archive over source disks Source.001, Source.002, ... in OUTDIR.\n"
    "  --form FILE          put the form file on disk 1 (room is left for it)\n"
    "  --images             write FAT12 images OUTDIR/disk1.img, ... instead of files\n"
    "  --format 1440|720    the floppy each disk must fit (default 1440)\n"
    "  --label TEXT         volume labels TEXT 1, TEXT 2, ... (images; default DISK);\n"
    "                       up to 11 characters, the number left out where it has no room\n"
    "  --capacity BYTES     a disk's space in bytes instead of the format's (files only)\n"
    "  --archive-size BYTES pad the archive with zero bytes to exactly BYTES\n"
    "  --set-id N           the set's identity, 1 to 4294967295 (default: from the archive)\n"
    "  --plan               write nothing; print the sizes and the disks it would take,\n"
    "                       also past the 127 a set may have\n"
    "  --help               show this text\n"
    "  --version            show the version\n"
    "Disks of an earlier set in OUTDIR that this run does not write are removed.\n";

int usage() {
    std::fputs(USAGE, stderr);
    return 2;
}

int refuse(const std::string& reason) {
    std::fprintf(stderr, "mkdisks: %s\n", reason.c_str());
    return 2;
}

int fail(const std::string& reason) {
    std::fprintf(stderr, "mkdisks: %s\n", reason.c_str());
    return 1;
}

struct Options {
    std::string archive_path, out_dir, form_path, label = "DISK";
    bool images = false;
    bool plan = false;
    uint64_t format = 1440, capacity = 0, padded_size = 0, set_id = 0;
};

enum OptionId {
    OPT_FORM = 256, OPT_IMAGES, OPT_FORMAT, OPT_LABEL, OPT_CAPACITY, OPT_ARCHIVE_SIZE, OPT_PLAN, OPT_SET_ID,
    OPT_HELP, OPT_VERSION
};

const option LONG_OPTIONS[] = {
    {"form", required_argument, nullptr, OPT_FORM},
    {"images", no_argument, nullptr, OPT_IMAGES},
    {"format", required_argument, nullptr, OPT_FORMAT},
    {"label", required_argument, nullptr, OPT_LABEL},
    {"capacity", required_argument, nullptr, OPT_CAPACITY},
    {"archive-size", required_argument, nullptr, OPT_ARCHIVE_SIZE},
    {"plan", no_argument, nullptr, OPT_PLAN},
    {"set-id", required_argument, nullptr, OPT_SET_ID},
    {"help", no_argument, nullptr, OPT_HELP},
    {"version", no_argument, nullptr, OPT_VERSION},
    {nullptr, 0, nullptr, 0},
};

// The options that take a decimal number: its range and where it goes.
struct NumberOption {
    int id;
    const char* name;
    uint64_t low, high;
    uint64_t Options::*target;
};
const NumberOption NUMBER_OPTIONS[] = {
    {OPT_FORMAT, "--format", 0, 9999, &Options::format},
    {OPT_CAPACITY, "--capacity", uint64_t(DISK_LABEL_SIZE) + 1, CONFIG_NUMBER_LARGEST, &Options::capacity},
    {OPT_ARCHIVE_SIZE, "--archive-size", 1, CONFIG_NUMBER_LARGEST, &Options::padded_size},
    {OPT_SET_ID, "--set-id", 1, UINT32_MAX, &Options::set_id},
};

const NumberOption* number_option(int id) {
    for (const NumberOption& n : NUMBER_OPTIONS)
        if (n.id == id) return &n;
    return nullptr;
}

// The value of a numeric option; value is nullptr when it was not given.
int take_number(const NumberOption& n, const char* value, Options* o) {
    if (!value || parse_number(value, n.low, n.high, NUMBER_DECIMAL, &(o->*n.target)))
        return refuse(std::string(n.name) + " takes a number from " + std::to_string(n.low) + " to " +
                      std::to_string(n.high));
    return 0;
}

// 0 to go on, -1 when the run ends here with status 0, or the status of a bad option.
// Options and operands come in any order ("-").
int parse_options(int argc, char** argv, Options* o) {
    std::vector<std::string> operands;
    begin_options();
    std::string word;
    for (int id; (id = next_option(argc, argv, "-", LONG_OPTIONS, &word)) != -1;) {
        int status = 0;
        if (id == OPTION_NEEDS_VALUE && number_option(optopt)) status = take_number(*number_option(optopt), nullptr, o);
        else if (is_option_fault(id))
            return usage_fault("mkdisks", option_fault_text(id, word), USAGE);
        else if (id == OPT_HELP) return std::fputs(USAGE, stdout) < 0 ? 1 : -1;
        else if (id == OPT_VERSION) {
            print_version("mkdisks");
            return -1;
        }
        else if (id == OPT_IMAGES) o->images = true;
        else if (id == OPT_PLAN) o->plan = true;
        else if (id == OPT_FORM) o->form_path = optarg;
        else if (id == OPT_LABEL) o->label = optarg;
        else if (number_option(id)) status = take_number(*number_option(id), optarg, o);
        else operands.push_back(optarg);
        if (status) return status;
    }
    for (int i = optind; i < argc; ++i) operands.push_back(argv[i]);
    if (operands.size() != 2) return usage();
    o->archive_path = operands[0];
    o->out_dir = operands[1];
    if (!floppy_format(int(o->format))) return refuse("--format is 1440 or 720");
    if (o->images && o->capacity) return refuse("--capacity is for disks as files; an image holds its format");
    std::string problem = volume_label_problem(o->label);
    if (!problem.empty()) return refuse("--label \"" + o->label + "\" " + problem);
    return 0;
}

// A whole file, refused before reading when it is larger than limit.
int read_input(const std::string& path, uint64_t limit, std::string* data) {
    std::error_code error;
    uint64_t size = fs::file_size(path, error);
    if (error) return fail("cannot read " + path);
    if (size > limit)
        return fail(path + " has " + std::to_string(size) + " bytes, more than " +
                    std::to_string(limit));
    std::ifstream in(path, std::ios::binary);
    data->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return fail("cannot read " + path);
    return 0;
}

// The form file's name on the disk: its own, when it is a DOS 8.3 name.
bool form_name(const std::string& path, std::string* name) {
    std::string base = fs::path(path).filename().string();
    std::string upper = base;
    for (char& c : upper) c = char(std::toupper(uint8_t(c)));
    return dos_normalize_name(base.data(), base.size(), false, name) == 0 && *name == upper;
}

// The label's byte of the identity: never 0, which stands for a set without one.
uint8_t label_identity(uint32_t set_id) { return uint8_t(1 + set_id % 255); }

std::string disk_label(int number, uint32_t set_id) {
    uint8_t label[DISK_LABEL_SIZE];
    write_disk_label(number, label_identity(set_id), label);
    return std::string(reinterpret_cast<char*>(label), DISK_LABEL_SIZE);
}

// DOS's packed date and time of a file's modification.
void dos_stamp(const std::string& path, uint16_t* date, uint16_t* time) {
    struct stat info;
    std::time_t when = stat(path.c_str(), &info) == 0 ? info.st_mtime : std::time(nullptr);
    std::tm t;
    localtime_r(&when, &t);
    int year = std::clamp(t.tm_year + 1900, 1980, 2107);
    *date = uint16_t((year - 1980) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
    *time = uint16_t(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
}

// An identity drawn from the archive's bytes, for a set made without --set-id.
uint32_t identity_of(const std::string& data) {
    uint32_t hash = 2166136261u;
    for (char c : data) hash = (hash ^ uint8_t(c)) * 16777619u;
    return hash ? hash : 1;
}

// Writes each output under a temporary name first and renames them all at the end, so
// a failure leaves no half-made set behind.
struct Output {
    std::string path, data;
};

bool write_outputs(const std::vector<Output>& outputs) {
    std::vector<std::string> written;
    bool ok = true;
    for (const Output& o : outputs) {
        // A new file of its own beside the output (never one that is there already).
        std::string part;
        FILE* file = open_beside(o.path, new_file_mode(), &part);
        bool whole = file && std::fwrite(o.data.data(), 1, o.data.size(), file) == o.data.size();
        if (file && std::fclose(file) != 0) whole = false;
        if (file) written.push_back(part);
        if (!whole) {
            std::fprintf(stderr, "mkdisks: cannot write %s\n", o.path.c_str());
            ok = false;
            break;
        }
    }
    for (size_t i = 0; ok && i < outputs.size(); i++) {
        std::error_code error;
        fs::rename(written[i], outputs[i].path, error);
        if (error) {
            std::fprintf(stderr, "mkdisks: cannot write %s\n", outputs[i].path.c_str());
            ok = false;
        }
    }
    for (const std::string& part : written) {
        std::error_code ignored;
        fs::remove(part, ignored);
        forget_beside(part);
    }
    return ok;
}

// Refuses an output that is an input or that exists and is no regular file, before
// anything is written.
int check_outputs(const std::vector<Output>& outputs, const std::vector<std::string>& inputs) {
    for (const Output& o : outputs) {
        std::string problem = output_problem(o.path, inputs);
        if (!problem.empty()) return refuse(o.path + ": " + problem);
    }
    return 0;
}

// The N of a disk image's name "diskN.img" as this tool writes it, or 0.
int image_disk_number(const std::string& name) {
    const std::string head = "disk", tail = ".img";
    if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return 0;
    std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
    if (digits[0] == '0' || digits.find_first_not_of("0123456789") != std::string::npos ||
        digits.size() > 3)
        return 0;
    return std::atoi(digits.c_str());
}

// Removes the regular files of OUTDIR that are disks (Source.NNN, diskN.img) but not
// outputs of this run: an earlier set's disks past this one's end would otherwise be
// taken for part of it. The inputs stay, whatever their names.
int remove_older_disks(const std::string& out_dir, const std::vector<Output>& outputs,
                       const std::vector<std::string>& inputs) {
    std::vector<std::string> older;
    std::error_code error;
    for (const fs::directory_entry& e : fs::directory_iterator(out_dir, error)) {
        std::string name = e.path().filename().string();
        bool disk = source_disk_number(name) != 0 || image_disk_number(name) != 0;
        bool ours = std::any_of(outputs.begin(), outputs.end(), [&](const Output& o) {
            return fs::path(o.path).filename() == name;
        });
        std::error_code ignored;
        bool input = std::any_of(inputs.begin(), inputs.end(), [&](const std::string& in) {
            return !in.empty() && fs::equivalent(e.path(), in, ignored);
        });
        if (disk && !ours && !input && e.is_regular_file(ignored)) older.push_back(e.path().string());
    }
    std::sort(older.begin(), older.end());
    int status = 0;
    for (const std::string& path : older) {
        if (fs::remove(path, error)) {
            std::fprintf(stderr, "mkdisks: removed %s, a disk of an earlier set\n", path.c_str());
        } else {
            std::fprintf(stderr, "mkdisks: cannot remove %s, a disk of an earlier set\n", path.c_str());
            status = 1;
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    signal_end_start();
    Options o;
    if (int status = parse_options(argc, argv, &o)) return status < 0 ? 0 : status;
    const FloppyFormat& format = *floppy_format(int(o.format));
    const uint64_t unit = floppy_cluster_bytes(format);
    const uint64_t disk_clusters = o.capacity ? o.capacity / unit : floppy_clusters(format);

    std::string form, form_on_disk;
    if (!o.form_path.empty()) {
        if (!form_name(o.form_path, &form_on_disk))
            return refuse(o.form_path + ": the form's name is not a DOS 8.3 name");
        if (int status = read_input(o.form_path, disk_clusters * unit, &form)) return status;
    }
    std::string archive;
    if (int status = read_input(o.archive_path, CONFIG_NUMBER_LARGEST, &archive)) return status;
    ArjSizes sizes;
    std::string problem = read_arj_sizes(archive, &sizes);
    if (!problem.empty()) return fail(o.archive_path + ": " + problem);
    if (o.padded_size) {
        if (o.padded_size < archive.size())
            return fail("the archive has " + std::to_string(archive.size()) + " bytes, more than " +
                        std::to_string(o.padded_size));
        archive.resize(o.padded_size, '\0');
    }
    if (sizes.unpacked_size > CONFIG_NUMBER_LARGEST)
        return fail("the sizes do not fit the config block's numbers of " +
                    std::to_string(CONFIG_NUMBER_DIGITS_MAX) + " digits");

    // Each disk's share: the clusters its Source.NNN may take, less the label.
    const uint64_t form_clusters = (form.size() + unit - 1) / unit;
    if ((disk_clusters - std::min(disk_clusters, form_clusters)) * unit <= uint64_t(DISK_LABEL_SIZE))
        return fail("disk 1 has no room for Source.001");
    // Every disk is counted, also past the most a set may have, so that the refusal can
    // say how many the archive would need.
    std::vector<std::string> shares;
    uint64_t disks = 0;
    for (uint64_t start = 0; disks == 0 || start < archive.size(); ++disks) {
        uint64_t clusters = disk_clusters - (disks == 0 ? form_clusters : 0);
        uint64_t length = std::min<uint64_t>(clusters * unit - uint64_t(DISK_LABEL_SIZE), archive.size() - start);
        if (disks < DISK_NUMBER_MAX) shares.push_back(archive.substr(start, length));
        start += length;
    }
    if (o.plan) {
        std::printf("archive_size %llu\nunpacked_size %llu\ndisks %llu\n",
                    (unsigned long long)archive.size(), (unsigned long long)sizes.unpacked_size,
                    (unsigned long long)disks);
        return 0;
    }
    if (disks > DISK_NUMBER_MAX)
        return fail("the archive needs " + std::to_string(disks) + " disks; a set has at most " +
                    std::to_string(DISK_NUMBER_MAX) + " disks");

    std::error_code error;
    fs::create_directories(o.out_dir, error);
    if (error || !fs::is_directory(o.out_dir)) return fail("cannot make the folder " + o.out_dir);
    uint16_t date, time;
    dos_stamp(o.archive_path, &date, &time);
    const uint32_t set_id = o.set_id ? uint32_t(o.set_id) : identity_of(archive);
    std::vector<Output> outputs;
    for (size_t d = 0; d < shares.size(); ++d) {
        int number = int(d + 1);
        std::string name = source_disk_name(number);
        std::string source = disk_label(number, set_id) + shares[d];
        if (!o.images) {
            outputs.push_back({o.out_dir + "/" + name, source});
            if (d == 0 && !o.form_path.empty())
                outputs.push_back({o.out_dir + "/" + fs::path(o.form_path).filename().string(), form});
            continue;
        }
        std::vector<ImageFile> files;
        if (d == 0 && !o.form_path.empty())
            files.push_back({form_on_disk, reinterpret_cast<const uint8_t*>(form.data()),
                             uint32_t(form.size())});
        std::string upper_name = name;
        for (char& c : upper_name) c = char(std::toupper(uint8_t(c)));
        files.push_back({upper_name,
                         reinterpret_cast<const uint8_t*>(source.data()), uint32_t(source.size())});
        std::string image = make_fat12_image(format, volume_label(o.label, number),
                                             disk_volume_serial(set_id, number), date, time, files);
        if (image.empty()) return fail("disk " + std::to_string(number) + " does not fit its image");
        outputs.push_back({o.out_dir + "/disk" + std::to_string(number) + ".img", image});
    }
    const std::vector<std::string> inputs = {o.archive_path, o.form_path};
    if (int status = check_outputs(outputs, inputs)) return status;
    if (!write_outputs(outputs)) return 1;
    if (int status = remove_older_disks(o.out_dir, outputs, inputs)) return status;
    std::printf("archive_size %llu\nunpacked_size %llu\ndisks %llu\n",
                (unsigned long long)archive.size(), (unsigned long long)sizes.unpacked_size,
                (unsigned long long)shares.size());
    return 0;
}
