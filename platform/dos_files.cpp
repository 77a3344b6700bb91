// Files by handle. Handles are small numbers from 5 up (0 to 4 are DOS's standard
// devices), the lowest free one first. Reads and writes move at most 32,768 bytes per
// DOS call and repeat until the count is done or a call moves fewer bytes, so a disk
// error is met, and retried, in the call that hit it.
#include "platform/dos_files.h"

#include <cerrno>
#include <cstdint>

#include "platform/dos.h"
#include "platform/dos_created_files.h"
#include "platform/dos_critical.h"
#include "platform/dos_drives.h"
#include "platform/dos_folder_medium.h"
#include "platform/dos_free_space.h"
#include "platform/host.h"

namespace {

const int FIRST_HANDLE = 5;
const int HANDLE_LIMIT = 255;          // handles 5 to 254
const uint32_t MAX_CALL_BYTES = 32768; // the most one DOS read or write moves here
const int NO_DRIVE = -1;               // a host file opened outside every drive

struct OpenFile {
    bool open;
    Medium medium;     // the medium the file is on
    int file;          // the medium's own number for it
    int drive;         // 0 = A:, or NO_DRIVE
    bool writable;     // created (read and write) rather than opened for reading
    uint32_t changes;  // dos_medium_changes(drive) when it was opened
};

OpenFile files[HANDLE_LIMIT];

// The slot behind a handle, or nullptr for a bad handle.
OpenFile* file_of(uint16_t handle) {
    if (handle < FIRST_HANDLE || handle >= HANDLE_LIMIT || !files[handle].open) return nullptr;
    return &files[handle];
}

uint16_t add_file(const Medium& medium, int file, int drive, bool writable) {
    for (int handle = FIRST_HANDLE; handle < HANDLE_LIMIT; handle++) {
        if (!files[handle].open) {
            uint32_t changes = drive == NO_DRIVE ? 0 : dos_medium_changes(drive);
            files[handle] = OpenFile{true, medium, file, drive, writable, changes};
            return uint16_t(handle);
        }
    }
    medium.ops->close(medium.id, file);
    return 0;
}

bool drive_has_open_file(int drive) {
    for (const OpenFile& file : files)
        if (file.open && file.drive == drive) return true;
    return false;
}

// The medium in the drive for a file to be opened on it. With no file of the drive
// open, a medium that can change under the program looks at itself again.
int medium_for_open(int drive, Medium* medium) {
    int error = dos_drive_medium(drive, medium);
    if (error == 0 && !drive_has_open_file(drive)) medium->ops->look_again(medium->id);
    return error;
}

int64_t size_of(const OpenFile& file) {
    int64_t size = 0;
    return file.medium.ops->size(file.medium.id, file.file, &size) == 0 ? size : 0;
}

// One DOS read of at most 32,768 bytes.
int read_call(const OpenFile& file, uint8_t* dest, uint32_t count, uint32_t* moved) {
    return file.medium.ops->read(file.medium.id, file.file, dest, count, moved);
}

// One DOS write of at most 32,768 bytes. A full disk (the host's, or the drive's cap)
// moves fewer bytes and is no error.
int write_call(const OpenFile& file, const uint8_t* src, uint32_t count, uint32_t* moved) {
    *moved = 0;
    int64_t position = 0;
    int error = file.medium.ops->seek(file.medium.id, file.file, 0, 1, &position);
    if (error != 0) return error;
    int64_t size = size_of(file);
    int64_t room = dos_capacity_room(file.drive);
    int64_t allowed = count;
    if (room != INT64_MAX) {
        // Bytes over the old end, and any gap left by a position past it, use the room.
        int64_t overwrite = size > position ? size - position : 0;
        int64_t gap = position > size ? position - size : 0;
        int64_t limit = overwrite + (room > gap ? room - gap : 0);
        if (allowed > limit) allowed = limit;
    }
    error = file.medium.ops->write(file.medium.id, file.file, src, uint32_t(allowed), moved);
    if (error != 0) return error;
    int64_t end = position + *moved;
    if (end > size) dos_capacity_note(file.drive, end - size);
    return 0;
}

// Moves count bytes in DOS calls of at most 32,768 bytes, until done or a call moves
// fewer. The count moved, or -1 when the first call fails.
int32_t transfer(uint16_t handle, uint8_t* bytes, uint32_t count, HostOperation operation) {
    if (count > uint32_t(INT32_MAX)) count = uint32_t(INT32_MAX);  // the result is signed
    uint32_t total = 0;
    while (total < count) {
        OpenFile* file = file_of(handle);
        if (file == nullptr) break;
        uint32_t ask = count - total < MAX_CALL_BYTES ? count - total : MAX_CALL_BYTES;
        uint32_t moved = 0;
        auto call = [&] {
            // The handler of a disk error may close files: look the handle up on every attempt.
            OpenFile* now = file_of(handle);
            if (now == nullptr) return EBADF;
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
    int error = dos_drive_call(path.drive, HOST_OP_CREATE, [&] {
        int failure = medium_for_open(path.drive, &medium);
        if (failure != 0) return failure;
        int64_t freed = 0;
        failure = medium.ops->create(medium.id, path.names, &file, &freed);
        // Emptying the file gives its bytes back to the drive.
        if (failure == 0) dos_capacity_note(path.drive, -freed);
        return failure;
    });
    if (error != 0) return 0;
    uint16_t handle = add_file(medium, file, path.drive, true);
    if (handle != 0) created_files_opened(handle, medium, path.names, true);
    return handle;
}

uint16_t dos_open_file(const char* text) {
    DosPath path;
    if (dos_parse_path(text, false, &path) != 0 || !path.named) return 0;
    Medium medium{};
    int file = -1;
    int error = dos_drive_call(path.drive, HOST_OP_OPEN, [&] {
        int failure = medium_for_open(path.drive, &medium);
        if (failure != 0) return failure;
        return medium.ops->open(medium.id, path.names, &file);
    });
    if (error != 0) return 0;
    uint16_t handle = add_file(medium, file, path.drive, false);
    if (handle != 0) created_files_opened(handle, medium, path.names, false);
    return handle;
}

uint16_t host_open_file(const char* host_path) {
    int file = -1;
    if (folder_open_host_file(host_path, &file) != 0) return 0;
    return add_file(Medium{&folder_medium_ops, -1}, file, NO_DRIVE, false);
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
    int64_t base = 0;
    if (origin == DOS_SEEK_END) {
        base = size_of(*file);
    } else if (origin == 1) {  // from the current position, DOS's third origin
        if (file->medium.ops->seek(file->medium.id, file->file, 0, 1, &base) != 0) return -1;
    } else if (origin != DOS_SEEK_START) {
        return -1;
    }
    int64_t position = base + offset;
    if (position < 0 || position > INT32_MAX) return -1;
    if (file->medium.ops->seek(file->medium.id, file->file, position, 0, &position) != 0) return -1;
    return int32_t(position);
}

int dos_close_file(uint16_t handle) {
    OpenFile* file = file_of(handle);
    if (file == nullptr) return 0;
    // The slot is freed before the host call, so the table is whole whatever happens.
    OpenFile closing = *file;
    *file = OpenFile{};
    created_files_closed(handle);
    return closing.medium.ops->close(closing.medium.id, closing.file) == 0 ? 1 : 0;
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

void dos_close_all_files() {
    for (OpenFile& file : files) {
        if (file.open) file.medium.ops->close(file.medium.id, file.file);
        file = OpenFile{};
    }
    created_files_reset();
}
