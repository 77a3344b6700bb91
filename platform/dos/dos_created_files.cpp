// The files this run created. A file the run created and still holds open when the user
// quits is incomplete by construction (temp.arj while the disks are copied or the
// archive is read, the file being extracted), so it is removed; the files the run
// finished and closed stay.
#include "platform/dos/dos_created_files.h"

#include "platform/dos/dos.h"
#include "platform/media/dos_folder_medium.h"
#include "platform/dos/machine_control.h"
#include "platform/common/signal_removals.h"

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <tuple>
#include <vector>

namespace {

const int HANDLE_SLOTS = 256;  // every DOS handle number

struct FileName {
    Medium medium;
    DosNames names;
};

struct OpenName {
    bool open;
    FileName file;
    int removal_slot = -1;  // the host file a signal removes (signal_removals.h), or -1
};

// An order of the files, so that a run that creates thousands finds each among them in
// logarithmic time.
struct FileOrder {
    bool operator()(const FileName& a, const FileName& b) const {
        if (a.medium.ops != b.medium.ops) return std::less<const MediumOps*>()(a.medium.ops, b.medium.ops);
        return std::tie(a.medium.id, a.names) < std::tie(b.medium.id, b.names);
    }
};

std::set<FileName, FileOrder> created;  // every file created in this run
OpenName open_names[HANDLE_SLOTS];       // what each open handle holds

struct MadeFolder {
    std::string host_path;
    int removal_slot;  // its listing for a signal's end (signal_removals.h), or -1
};
std::vector<MadeFolder> made_folders;  // the host folders this run made, in the order made

bool was_created(const FileName& file) { return created.count(file) != 0; }


}  // namespace

// A file the run created and holds open is listed for removal on a signal, when it
// is a host file (a folder drive's); the other media are never left half-written on
// the host.
int created_files_listing(const Medium& medium, const DosNames& names) {
    std::string host_path;
    if (medium.ops != &folder_medium_ops || folder_host_path(medium.id, names, &host_path) != 0) return -1;
    return signal_removal_add_file(AT_FDCWD, host_path.c_str());
}

void created_files_opened(uint16_t handle, const Medium& medium, const DosNames& names, bool is_new,
                          int listing_slot) {
    FileName file{medium, names};
    if (is_new) created.insert(file);
    if (!is_new && was_created(file)) listing_slot = created_files_listing(medium, names);
    signal_removal_drop(open_names[handle].removal_slot);
    open_names[handle] = OpenName{true, file, listing_slot};
}

void created_files_closed(uint16_t handle) {
    signal_removal_drop(open_names[handle].removal_slot);
    open_names[handle] = OpenName{false, FileName{}, -1};
}

void created_folders_made(const Medium& medium, const DosNames& names) {
    std::string host_path;
    if (medium.ops != &folder_medium_ops || folder_host_path(medium.id, names, &host_path) != 0) return;
    made_folders.push_back({host_path, signal_removal_add_empty_folder(host_path.c_str())});
}

void created_folders_keep() {
    for (const MadeFolder& folder : made_folders) signal_removal_drop(folder.removal_slot);
    made_folders.clear();
}

void created_folders_remove_empty() {
    for (auto it = made_folders.rbegin(); it != made_folders.rend(); ++it) rmdir(it->host_path.c_str());
    created_folders_keep();
}

int created_files_left(std::string* folder) {
    int left = 0;
    folder->clear();
    for (const FileName& file : created) {
        MediumEntry entry{};
        std::string host_path;
        if (file.medium.ops->look_up(file.medium.id, file.names, &entry) != 0 || !entry.exists || entry.is_dir ||
            file.medium.ops != &folder_medium_ops || folder_host_path(file.medium.id, file.names, &host_path) != 0)
            continue;
        left++;
        *folder = host_path.substr(0, host_path.rfind('/'));
    }
    return left;
}

void created_files_reset() {
    created_folders_keep();
    created.clear();
    for (int handle = 0; handle < HANDLE_SLOTS; handle++) created_files_closed(uint16_t(handle));
}

int host_run_created_files() { return created.empty() ? 0 : 1; }

void host_remove_open_created_files() {
    for (int handle = 0; handle < HANDLE_SLOTS; handle++) {
        if (!open_names[handle].open || !was_created(open_names[handle].file)) continue;
        FileName file = open_names[handle].file;
        dos_close_file(uint16_t(handle));
        // Removed on the medium it was made on, also when another disk is in the drive
        // now; without the critical-error prompt, as the program is ending.
        int64_t freed = 0;
        file.medium.ops->remove(file.medium.id, file.names, &freed);
    }
}
