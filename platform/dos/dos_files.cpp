// Files by handle. Handles are small numbers from 5 up (0 to 4 are DOS's standard
// devices), the lowest free one first. Reads and writes on a drive move at most 32,768
// bytes per DOS call and repeat until the count is done or a call moves fewer bytes, so
// a disk error is met, and retried, in the call that hit it. Consecutive writes through one
// handle are gathered and reach the medium 64 KB at a time, and before any other
// operation on the handle; a failed transfer of gathered bytes is reported by the
// operation that caused it.
#include "platform/dos/dos_files.h"

#include <cerrno>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_created_files.h"
#include "platform/dos/dos_critical.h"
#include "platform/dos/dos_disk_change.h"
#include "platform/dos/dos_drives.h"
#include "platform/media/dos_folder_medium.h"
#include "platform/dos/dos_free_space.h"
#include "platform/dos/frontend.h"
#include "platform/dos/machine_control.h"
#include "platform/common/signal_removals.h"

namespace {

const int FIRST_HANDLE = 5;
const int HANDLE_LIMIT = 255;          // handles 5 to 254
const uint32_t MAX_CALL_BYTES = 32768; // the most one DOS read or write moves here
const int NO_DRIVE = -1;               // a host file opened outside every drive
const size_t GATHER_BYTES = 65536;     // gathered writes go to the medium at this size

struct OpenFile {
    bool open;
    Medium medium;     // the medium the file is on
    int file;          // the medium's own number for it
    int drive;         // 0 = A:, or NO_DRIVE
    bool writable;     // created (read and write) rather than opened for reading
    uint32_t changes;  // dos_medium_changes(drive) when it was opened
    uint32_t used_at;  // keys_read_count() when it was last opened, read, written or positioned
    int64_t position;  // where the next read or write starts
    int64_t size;      // the file's size, as its reads and writes leave it
    std::vector<uint8_t> gathered;  // written bytes not yet on the medium
    int64_t gathered_at;            // where the first of them goes
};

OpenFile files[HANDLE_LIMIT];

// The slot behind a handle, or nullptr for a bad handle.
OpenFile* file_of(uint16_t handle) {
    if (handle < FIRST_HANDLE || handle >= HANDLE_LIMIT || !files[handle].open) return nullptr;
    return &files[handle];
}

// A new handle for a file the medium opened; a file opened for reading is asked its size.
uint16_t add_file(const Medium& medium, int file, int drive, bool writable) {
    int64_t size = 0;
    if (!writable && medium.ops->size(medium.id, file, &size) != 0) size = 0;
    for (int handle = FIRST_HANDLE; handle < HANDLE_LIMIT; handle++) {
        if (!files[handle].open) {
            uint32_t changes = drive == NO_DRIVE ? 0 : dos_medium_changes(drive);
            files[handle] = OpenFile{true, medium, file, drive, writable, changes, keys_read_count(), 0, size, {},
                                     0};
            return uint16_t(handle);
        }
    }
    medium.ops->close(medium.id, file);
    return 0;
}

// The medium in the drive for a file to be opened at names on it (see dos_medium_for).
int medium_for_open(int drive, const DosNames& names, Medium* medium) {
    return dos_medium_for(drive, names, [&](const Medium& candidate) {
        MediumEntry entry;
        return candidate.ops->look_up(candidate.id, names, &entry) == 0 && entry.exists && !entry.is_dir;
    }, medium);
}

// Writes the gathered bytes to the medium; *placed: how many of them it took.
int put_gathered(OpenFile& file, uint32_t* placed) {
    *placed = 0;
    if (file.gathered.empty()) return 0;
    return file.medium.ops->write(file.medium.id, file.file, file.gathered_at, file.gathered.data(),
                                  uint32_t(file.gathered.size()), placed);
}

// Puts the gathered bytes on the medium. They stay gathered when that fails, for a
// retry; bytes a full host disk did not take, after their writes reported them, are a
// failure.
int flush(OpenFile& file) {
    uint32_t placed = 0;
    int error = put_gathered(file, &placed);
    if (error == 0 && placed < file.gathered.size()) error = ENOSPC;
    if (error == 0) file.gathered.clear();
    return error;
}

// One DOS read of at most 32,768 bytes.
int read_call(OpenFile& file, uint8_t* dest, uint32_t count, uint32_t* moved) {
    *moved = 0;
    int error = flush(file);
    if (error != 0) return error;
    error = file.medium.ops->read(file.medium.id, file.file, file.position, dest, count, moved);
    file.position += *moved;
    return error;
}

// One DOS write of at most 32,768 bytes. A full disk (the host's, or the drive's cap)
// moves fewer bytes and is no error.
int write_call(OpenFile& file, const uint8_t* src, uint32_t count, uint32_t* moved) {
    *moved = 0;
    int64_t position = file.position;
    int64_t size = file.size;
    int64_t room = dos_capacity_room(file.drive);
    int64_t allowed = count;
    if (room != INT64_MAX) {
        // Bytes over the old end, and any gap left by a position past it, use the room.
        int64_t overwrite = size > position ? size - position : 0;
        int64_t gap = position > size ? position - size : 0;
        int64_t limit = overwrite + (room > gap ? room - gap : 0);
        if (allowed > limit) allowed = limit;
    }
    // A write elsewhere than after the gathered bytes sends them first.
    int error = file.gathered.empty() || file.gathered_at + int64_t(file.gathered.size()) == position
                    ? 0 : flush(file);
    if (error != 0) return error;
    if (file.gathered.empty()) file.gathered_at = position;
    size_t before = file.gathered.size();  // bytes of earlier writes
    file.gathered.insert(file.gathered.end(), src, src + allowed);
    if (file.gathered.size() >= GATHER_BYTES) {
        uint32_t placed = 0;
        error = put_gathered(file, &placed);
        // A full host disk may cut this write short, as an unbuffered write would be;
        // the bytes of earlier writes must all be placed.
        if (error == 0 && placed < before) error = ENOSPC;
        if (error != 0) {
            file.gathered.resize(before);  // a retry gathers this write again
            return error;
        }
        allowed = int64_t(placed - before);
        file.gathered.clear();
    }
    *moved = uint32_t(allowed);
    int64_t end = position + *moved;
    file.position = end;
    if (end > size) {
        dos_capacity_note(file.drive, end - size);
        file.size = end;
    }
    return 0;
}

// Moves count bytes in DOS calls of at most 32,768 bytes (a file outside every drive
// in one), until done or a call moves fewer. The count moved, or -1 when the first
// call fails.
int32_t transfer(uint16_t handle, uint8_t* bytes, uint32_t count, HostOperation operation) {
    if (count > uint32_t(INT32_MAX)) count = uint32_t(INT32_MAX);  // the result is signed
    uint32_t total = 0;
    while (total < count) {
        OpenFile* file = file_of(handle);
        if (file == nullptr) break;
        // A host file outside every drive meets no critical error: one call moves it all.
        uint32_t most = file->drive == NO_DRIVE ? count : MAX_CALL_BYTES;
        uint32_t ask = count - total < most ? count - total : most;
        uint32_t moved = 0;
        auto call = [&] {
            // The handler of a disk error may close files: look the handle up on every attempt.
            OpenFile* now = file_of(handle);
            if (now == nullptr) return EBADF;
            now->used_at = keys_read_count();
            // The disk the file was opened on was taken out of the drive.
            if (now->drive != NO_DRIVE && dos_medium_changes(now->drive) != now->changes) return ESTALE;
            if (operation == HOST_OP_READ) return read_call(*now, bytes + total, ask, &moved);
            return write_call(*now, bytes + total, ask, &moved);
        };
        // A host failure of a file outside every drive is an ordinary failure.
        int error = file->drive == NO_DRIVE ? call() : dos_drive_call(file->drive, operation, call);
        if (error != 0) return total > 0 ? int32_t(total) : -1;
        total += moved;
        if (moved < ask) break;
    }
    return int32_t(total);
}

}  // namespace

uint16_t dos_create_file(const char* text) {
    DosPath path;
    if (dos_parse_path(text, false, &path) != 0 || !path.named) return 0;
    Medium medium{};
    int file = -1;
    int listing_slot = -1;
    int error = dos_drive_call(path.drive, HOST_OP_CREATE, [&] {
        // A file is made on the disk that is in the drive, whatever the others hold.
        int failure = dos_medium_for(path.drive, path.names, [](const Medium&) { return true; }, &medium);
        if (failure != 0) return failure;
        int64_t freed = 0;
        listing_slot = created_files_listing(medium, path.names);
        failure = medium.ops->create(medium.id, path.names, &file, &freed);
        // Emptying the file gives its bytes back to the drive.
        if (failure == 0) dos_capacity_note(path.drive, -freed);
        if (failure != 0) signal_removal_drop(listing_slot);
        return failure;
    });
    if (error != 0) return 0;
    uint16_t handle = add_file(medium, file, path.drive, true);
    if (handle != 0) created_files_opened(handle, medium, path.names, true, listing_slot);
    else signal_removal_drop(listing_slot);
    return handle;
}

uint16_t dos_open_file(const char* text) {
    DosPath path;
    if (dos_parse_path(text, false, &path) != 0 || !path.named) return 0;
    Medium medium{};
    int file = -1;
    int error = dos_drive_call(path.drive, HOST_OP_OPEN, [&] {
        int failure = medium_for_open(path.drive, path.names, &medium);
        if (failure != 0) return failure;
        return medium.ops->open(medium.id, path.names, &file);
    });
    if (error != 0) return 0;
    uint16_t handle = add_file(medium, file, path.drive, false);
    if (handle != 0) created_files_opened(handle, medium, path.names, false, -1);
    return handle;
}

uint16_t host_open_file(const char* host_path) {
    int file = -1;
    if (folder_open_host_file(host_path, &file) != 0) return 0;
    return add_file(Medium{&folder_medium_ops, -1}, file, NO_DRIVE, false);
}

uint16_t dos_open_medium_file(const Medium& medium, const DosNames& names, int* error) {
    int file = -1;
    *error = medium.ops->open(medium.id, names, &file);
    if (*error != 0) return 0;
    return add_file(medium, file, NO_DRIVE, false);
}

int32_t dos_read_file(uint16_t handle, void* dest, uint32_t count) {
    int32_t moved = transfer(handle, static_cast<uint8_t*>(dest), count, HOST_OP_READ);
    return moved < 0 ? 0 : moved;
}

int32_t dos_write_file(uint16_t handle, const void* src, uint32_t count) {
    OpenFile* file = file_of(handle);
    if (file == nullptr || !file->writable) return -1;
    // transfer only reads the bytes of a write.
    return transfer(handle, const_cast<uint8_t*>(static_cast<const uint8_t*>(src)), count, HOST_OP_WRITE);
}

int32_t dos_set_position(uint16_t handle, int32_t offset, int origin) {
    OpenFile* file = file_of(handle);
    if (file == nullptr) return -1;
    file->used_at = keys_read_count();
    int64_t base = 0;
    if (origin == DOS_SEEK_END) {
        base = file->size;
    } else if (origin == 1) {  // from the current position, DOS's third origin
        base = file->position;
    } else if (origin != DOS_SEEK_START) {
        return -1;
    }
    int64_t position = base + offset;
    if (position < 0 || position > INT32_MAX || flush(*file) != 0) return -1;
    file->position = position;
    return int32_t(position);
}

int dos_close_file(uint16_t handle) {
    OpenFile* file = file_of(handle);
    if (file == nullptr) return 0;
    // The slot is freed before the host calls, so the table is whole whatever happens.
    OpenFile closing = std::move(*file);
    *file = OpenFile{};
    created_files_closed(handle);
    int flushed = flush(closing);
    int closed = closing.medium.ops->close(closing.medium.id, closing.file);
    return flushed == 0 && closed == 0 ? 1 : 0;
}

int dos_delete_file(const char* text) {
    DosPath path;
    int error = dos_parse_path(text, false, &path);
    if (error == 0 && !path.named) error = ENOENT;
    if (error == 0) {
        error = dos_drive_call(path.drive, HOST_OP_DELETE, [&] {
            Medium medium;
            int failure = dos_drive_medium(path.drive, &medium);
            if (failure != 0) return failure;
            int64_t freed = 0;
            failure = medium.ops->remove(medium.id, path.names, &freed);
            if (failure == 0) dos_capacity_note(path.drive, -freed);
            return failure;
        });
    }
    return dos_error_number(error);
}

bool dos_drive_in_use(int drive) {
    for (const OpenFile& file : files)
        if (file.open && file.drive == drive && file.used_at == keys_read_count()) return true;
    return false;
}

void dos_close_all_files() {
    for (OpenFile& file : files) {
        if (file.open) {
            flush(file);
            file.medium.ops->close(file.medium.id, file.file);
        }
        file = OpenFile{};
    }
    created_files_reset();
}

void dos_flush_all_files() {
    for (OpenFile& file : files)
        if (file.open) flush(file);
}
