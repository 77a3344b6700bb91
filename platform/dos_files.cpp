// Files by handle. Handles are small numbers from 5 up (0 to 4 are DOS's standard
// devices), the lowest free one first. Reads and writes move at most 32,768 bytes per
// DOS call and repeat until the count is done or a call moves fewer bytes, so a disk
// error is met, and retried, in the call that hit it.
#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/dos.h"
#include "platform/dos_critical.h"
#include "platform/dos_drives.h"
#include "platform/dos_free_space.h"
#include "platform/host.h"

namespace {

const int FIRST_HANDLE = 5;
const int HANDLE_LIMIT = 255;          // handles 5 to 254
const uint32_t MAX_CALL_BYTES = 32768; // the most one DOS read or write moves here
const int NO_DRIVE = -1;               // a host file opened outside every drive

struct OpenFile {
    bool open;
    int fd;
    int drive;      // 0 = A:, or NO_DRIVE
    bool writable;  // created (read and write) rather than opened for reading
};

OpenFile files[HANDLE_LIMIT];

// The slot behind a handle, or nullptr for a bad handle.
OpenFile* file_of(uint16_t handle) {
    if (handle < FIRST_HANDLE || handle >= HANDLE_LIMIT || !files[handle].open) return nullptr;
    return &files[handle];
}

uint16_t add_file(int fd, int drive, bool writable) {
    for (int handle = FIRST_HANDLE; handle < HANDLE_LIMIT; handle++) {
        if (!files[handle].open) {
            files[handle] = OpenFile{true, fd, drive, writable};
            return uint16_t(handle);
        }
    }
    close(fd);
    return 0;
}

int64_t size_of(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 ? int64_t(info.st_size) : 0;
}

// One DOS read of at most 32,768 bytes.
int read_call(const OpenFile& file, uint8_t* dest, uint32_t count, uint32_t* moved) {
    *moved = 0;
    while (*moved < count) {
        ssize_t got = read(file.fd, dest + *moved, count - *moved);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return *moved > 0 ? 0 : errno;
        if (got == 0) break;
        *moved += uint32_t(got);
    }
    return 0;
}

// One DOS write of at most 32,768 bytes. A full disk (the host's, or the drive's cap)
// moves fewer bytes and is no error.
int write_call(const OpenFile& file, const uint8_t* src, uint32_t count, uint32_t* moved) {
    *moved = 0;
    off_t position = lseek(file.fd, 0, SEEK_CUR);
    if (position < 0) return errno;
    int64_t size = size_of(file.fd);
    int64_t room = dos_capacity_room(file.drive);
    int64_t allowed = count;
    if (room != INT64_MAX) {
        // Bytes over the old end, and any gap left by a position past it, use the room.
        int64_t overwrite = size > position ? size - position : 0;
        int64_t gap = position > size ? position - size : 0;
        int64_t limit = overwrite + (room > gap ? room - gap : 0);
        if (allowed > limit) allowed = limit;
    }
    while (*moved < allowed) {
        ssize_t put = write(file.fd, src + *moved, size_t(allowed - *moved));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) break;
        if (put < 0) {
            if (*moved > 0) break;
            return errno;
        }
        *moved += uint32_t(put);
    }
    int64_t end = int64_t(position) + *moved;
    if (end > size) dos_capacity_note(file.drive, end - size);
    return 0;
}

// Opens the parent of a path naming an ordinary file that is there.
int dos_open_existing_file(const DosPath& path, DosEntry* entry) {
    int error = dos_open_entry(path, entry);
    if (error != 0) return error;
    if (!entry->exists || entry->is_dir) {
        close(entry->dir_fd);
        return entry->exists ? EACCES : ENOENT;
    }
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
    int fd = -1;
    int error = dos_drive_call(path.drive, HOST_OP_CREATE, [&] {
        DosEntry entry;
        int failure = dos_open_entry(path, &entry);
        if (failure != 0) return failure;
        if (entry.is_dir) {
            close(entry.dir_fd);
            return EISDIR;
        }
        int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (entry.exists ? 0 : O_EXCL);
        fd = openat(entry.dir_fd, entry.host_name.c_str(), flags, 0666);
        failure = fd < 0 ? errno : 0;
        close(entry.dir_fd);
        if (failure != 0) return failure;
        // Emptying the file gives its bytes back to the drive.
        int64_t old_size = size_of(fd);
        if (ftruncate(fd, 0) != 0) {
            failure = errno;
            close(fd);
            fd = -1;
            return failure;
        }
        dos_capacity_note(path.drive, -old_size);
        return 0;
    });
    if (error != 0) return 0;
    return add_file(fd, path.drive, true);
}

uint16_t dos_open_file(const char* text) {
    DosPath path;
    if (dos_parse_path(text, false, &path) != 0 || !path.named) return 0;
    int fd = -1;
    int error = dos_drive_call(path.drive, HOST_OP_OPEN, [&] {
        DosEntry entry;
        int failure = dos_open_existing_file(path, &entry);
        if (failure != 0) return failure;
        fd = openat(entry.dir_fd, entry.host_name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) failure = errno;
        close(entry.dir_fd);
        return failure;
    });
    if (error != 0) return 0;
    return add_file(fd, path.drive, false);
}

uint16_t host_open_file(const char* host_path) {
    int fd = open(host_path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return 0;
    }
    return add_file(fd, NO_DRIVE, false);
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
        base = size_of(file->fd);
    } else if (origin == 1) {  // from the current position, DOS's third origin
        base = lseek(file->fd, 0, SEEK_CUR);
    } else if (origin != DOS_SEEK_START) {
        return -1;
    }
    int64_t position = base + offset;
    if (base < 0 || position < 0 || position > INT32_MAX) return -1;
    if (lseek(file->fd, off_t(position), SEEK_SET) < 0) return -1;
    return int32_t(position);
}

int dos_close_file(uint16_t handle) {
    OpenFile* file = file_of(handle);
    if (file == nullptr) return 0;
    // The slot is freed before the host call, so the table is whole whatever happens.
    int fd = file->fd;
    *file = OpenFile{};
    return close(fd) == 0 ? 1 : 0;
}

int dos_delete_file(const char* text) {
    DosPath path;
    int error = dos_parse_path(text, false, &path);
    if (error == 0 && !path.named) error = ENOENT;
    if (error == 0) {
        error = dos_drive_call(path.drive, HOST_OP_DELETE, [&] {
            DosEntry entry;
            int failure = dos_open_existing_file(path, &entry);
            if (failure != 0) return failure;
            int64_t size = 0;
            struct stat info;
            if (fstatat(entry.dir_fd, entry.host_name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) size = info.st_size;
            if (unlinkat(entry.dir_fd, entry.host_name.c_str(), 0) != 0) failure = errno;
            close(entry.dir_fd);
            if (failure == 0) dos_capacity_note(path.drive, -size);
            return failure;
        });
    }
    return dos_error_number(error);
}

void dos_close_all_files() {
    for (OpenFile& file : files) {
        if (file.open) close(file.fd);
        file = OpenFile{};
    }
}
