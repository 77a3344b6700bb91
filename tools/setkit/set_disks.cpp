#include "tools/setkit/set_disks.h"
#include "tools/setkit/kit_files.h"

#include "disk_set/disk_set_format.h"
#include "platform/media/disk_image.h"
#include "platform/media/disk_set_media.h"
#include "platform/media/fat_layout.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/machine_control.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

Disk opened_disk(const std::string& path, const std::string& medium, uint16_t handle, int named,
                 int open_error = 0) {
    Disk d;
    d.path = path;
    d.medium = medium;
    d.handle = handle;
    d.open_error = open_error;
    d.named = named;
    return d;
}

}  // namespace

namespace {

bool holds_source_disk(const std::string& folder) {
    std::error_code error;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, error))
        if (source_disk_number(e.path().filename().string()) != 0) return true;
    return false;
}

// The kit's own OUT/disks: a folder without disks of its own whose sub-folders, one per
// floppy, hold Source.NNN files. Those sub-folders, or none.
std::vector<std::string> floppy_folders(const std::string& folder) {
    std::vector<std::string> floppies;
    if (holds_source_disk(folder)) return floppies;
    std::error_code error;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, error)) {
        std::error_code not_a_folder;
        if (e.is_directory(not_a_folder) && holds_source_disk(e.path().string()))
            floppies.push_back(e.path().string());
    }
    std::sort(floppies.begin(), floppies.end());
    return floppies;
}

// The volume serial number of a disk image's boot sector; false when it has none (no
// extended block) or cannot be read.
bool image_volume_serial(const std::string& path, uint32_t* serial) {
    DiskImage image;
    std::string reason;
    if (disk_image_load_file(path, &image, &reason) != 0 || !image.bytes ||
        image.bytes->size() < BOOT_SECTOR_SIZE)
        return false;
    const uint8_t* boot = image.bytes->data();
    if (fat_field(boot, EBPB_SIGNATURE) != EXTENDED_BOOT_SIGNATURE) return false;
    *serial = fat_field(boot, EBPB_SERIAL);
    return true;
}

}  // namespace

// A Source.NNN file, a folder of them, a disk image holding them or a container of
// such disks, each opened. A regular file (what the classifier takes as a raw image)
// named Source.NNN is a disk.
int add_medium(const std::string& path, std::vector<Disk>* disks) {
    // A folder of disk images without a Source.001 of its own stands for its images, as
    // it does for the installer's source drive; a folder of floppies' folders for them.
    std::error_code not_a_folder;
    if (fs::is_directory(path, not_a_folder)) {
        std::vector<std::string> images = disks_of_folder(path);
        if (images.size() == 1 && images[0] == path) images = floppy_folders(path);
        if (!images.empty()) {
            for (const std::string& image : images)
                if (int status = add_medium(image, disks)) return status;
            return 0;
        }
    }
    int named = source_disk_number(fs::path(path).filename().string());
    if (named != 0 && classify_medium(path, nullptr) == MEDIUM_FAT_IMAGE) {
        std::string folder = fs::path(path).parent_path().string();
        disks->push_back(opened_disk(path, folder.empty() ? "." : folder, host_open_file(path.c_str()), named));
        return 0;
    }
    MediumKind kind;
    std::vector<SetMedium> media;
    std::string reason;
    if (open_set_media(path, &kind, &media, &reason) != 0)
        return kit_error(2, path + (kind == MEDIUM_NONE ? ": " + reason
                                   : !drive_holds_unreadable(kind) ? ": " + reason
                                       : ": is neither a Source.NNN file nor a disk image"));
    // An image alone carries its set's identity in its volume serial too.
    uint32_t serial = 0;
    bool has_serial = (kind == MEDIUM_FAT_IMAGE || kind == MEDIUM_PACKED_IMAGE) &&
                      image_volume_serial(path, &serial);
    for (const SetMedium& m : media) {
        std::vector<SetDiskFile> files = set_disk_files(m.medium);
        if (files.empty()) return kit_error(2, m.name + ": holds no Source.NNN file");
        for (const SetDiskFile& f : files) {
            std::string disk_path = kind == MEDIUM_FOLDER ? (fs::path(path) / f.host_name).string()
                                                          : m.name + ":" + f.host_name;
            int error = 0;
            uint16_t handle = dos_open_medium_file(m.medium, {f.dos_name}, &error);
            disks->push_back(opened_disk(disk_path, path, handle, f.number, error));
            if (has_serial) disks->back().serial_identity = volume_serial_set_identity(serial, f.number);
        }
    }
    return 0;
}

namespace {

// The label as the installer reads it: the text in any letter case, the number a signed
// byte that must be the one in the file's name, under which the installer asks for it.
void read_label(Disk* disk) {
    if (disk->handle == 0 && disk->open_error != 0) {
        disk->problem = set_disk_open_problem(disk->open_error);
        return;
    }
    uint8_t label[DISK_LABEL_SIZE];
    int32_t length = disk->handle ? dos_set_position(disk->handle, 0, DOS_SEEK_END) : -1;
    if (length < 0 || dos_set_position(disk->handle, 0, DOS_SEEK_START) != 0) {
        disk->problem = "cannot be read";
        return;
    }
    if (length < DISK_LABEL_SIZE || dos_read_file(disk->handle, label, DISK_LABEL_SIZE) != DISK_LABEL_SIZE) {
        disk->problem = "shorter than its 16-byte label";
        return;
    }
    if (!has_disk_label_text(label)) {
        disk->problem = std::string("no ") + DISK_LABEL_TEXT + " label";
        return;
    }
    disk->number = disk_label_number(label);
    disk->set_identity = disk_label_set_identity(label);
    disk->length = uint64_t(length) - DISK_LABEL_SIZE;
    if (disk->number != disk->named)
        disk->problem = "its label says disk " + std::to_string(disk->number) +
                        ", its name disk " + std::to_string(disk->named);
}

// The set the disks are of: the identity most of the readable labels give, on a tie the
// one of the lowest-numbered disk among them; then, of the images among those disks that
// carry one in their volume serials, the three bytes most of them give (-1 for none).
// The label's byte tells 255 sets apart, the serial's bytes 16,777,216.
struct SetIdentity {
    uint8_t label;
    int32_t serial;
};

// The value most of the disks for which given holds give, on a tie the one of the
// lowest-numbered disk among them (the disks are in order); none when no disk counts.
template <typename Value>
Value most_given(const std::vector<Disk>& disks, const std::function<bool(const Disk&)>& given,
                 Value (*value)(const Disk&), Value none) {
    std::map<Value, int> votes;
    for (const Disk& d : disks)
        if (given(d)) ++votes[value(d)];
    Value chosen = none;
    int most = 0;
    for (const Disk& d : disks)
        if (given(d) && votes[value(d)] > most) {
            most = votes[value(d)];
            chosen = value(d);
        }
    return chosen;
}

uint8_t label_identity(const Disk& d) { return d.set_identity; }
int32_t serial_identity(const Disk& d) { return d.serial_identity; }

SetIdentity set_of_most(const std::vector<Disk>& disks) {
    SetIdentity set;
    set.label = most_given<uint8_t>(disks, [](const Disk& d) { return d.problem.empty(); }, label_identity, 0);
    set.serial = most_given<int32_t>(
        disks, [&](const Disk& d) { return d.problem.empty() && d.set_identity == set.label && d.serial_identity >= 0; },
        serial_identity, -1);
    return set;
}

}  // namespace

// The disks' labels, numbers, sets and sequence; the count of faults.
int check_disks(std::vector<Disk>* disks, std::map<int, Disk*>* sound, uint64_t* total) {
    std::sort(disks->begin(), disks->end(), [](const Disk& a, const Disk& b) {
        return a.named != b.named ? a.named < b.named : a.path < b.path;
    });
    for (Disk& d : *disks) read_label(&d);
    SetIdentity set = set_of_most(*disks);
    int faults = 0;
    for (Disk& d : *disks) {
        if (d.problem.empty() && d.set_identity != set.label)
            d.problem = "disk " + std::to_string(d.number) + ": from another set";
        if (d.problem.empty() && d.serial_identity >= 0 && set.serial >= 0 && d.serial_identity != set.serial)
            d.problem = "disk " + std::to_string(d.number) + ": from another set (its volume serial)";
        if (d.problem.empty() && sound->count(d.number))
            d.problem = "a second disk " + std::to_string(d.number);
        if (d.problem.empty()) {
            (*sound)[d.number] = &d;
            *total += d.length;
            std::printf("%s: disk %d, %s: ok\n", d.path.c_str(), d.number, bytes_text(d.length).c_str());
        } else {
            std::printf("%s: %s\n", d.path.c_str(), d.problem.c_str());
            ++faults;
        }
    }
    int last = sound->empty() ? 0 : sound->rbegin()->first;
    for (int n = 1; n < last; ++n)
        if (!sound->count(n)) {
            std::printf("disk %d: missing\n", n);
            ++faults;
        }
    return faults;
}


void add_disk_parts(const std::map<int, Disk*>& sound, ArchiveStream* stream) {
    for (const auto& s : sound) {
        add_handle_part(stream, s.second->path, s.second->handle, DISK_LABEL_SIZE);
        s.second->handle = 0;
    }
}

int report_missing_disks(const std::map<int, Disk*>& sound, uint64_t total, uint64_t archive_size) {
    if (sound.empty() || total >= archive_size) return 0;
    // Every disk but the last is full: the longest share given is a full disk's.
    uint64_t share = 0;
    for (const auto& s : sound) share = std::max(share, s.second->length);
    if (share == 0) return 0;
    int last = sound.rbegin()->first;
    int missing = int((archive_size - total + share - 1) / share);
    for (int n = last + 1; n <= last + missing; ++n)
        std::printf("disk %d of %d is missing\n", n, last + missing);
    return missing;
}
