// The files this run created. A file the run created and still holds open when the user
// quits is incomplete by construction (temp.arj while the disks are copied or the
// archive is read, the file being extracted), so it is removed; the files the run
// finished and closed stay.
#include "platform/dos_created_files.h"

#include "platform/dos.h"
#include "platform/host.h"

namespace {

const int HANDLE_SLOTS = 256;  // every DOS handle number

struct FileName {
    Medium medium;
    DosNames names;
};

struct OpenName {
    bool open;
    FileName file;
};

std::vector<FileName> created;     // every file created in this run, once each
OpenName open_names[HANDLE_SLOTS];  // what each open handle holds

bool same_file(const FileName& a, const FileName& b) {
    return a.medium.ops == b.medium.ops && a.medium.id == b.medium.id && a.names == b.names;
}

bool was_created(const FileName& file) {
    for (const FileName& c : created)
        if (same_file(c, file)) return true;
    return false;
}

}  // namespace

void created_files_opened(uint16_t handle, const Medium& medium, const DosNames& names, bool is_new) {
    FileName file{medium, names};
    open_names[handle] = OpenName{true, file};
    if (is_new && !was_created(file)) created.push_back(file);
}

void created_files_closed(uint16_t handle) { open_names[handle] = OpenName{}; }

void created_files_reset() {
    created.clear();
    for (OpenName& name : open_names) name = OpenName{};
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
