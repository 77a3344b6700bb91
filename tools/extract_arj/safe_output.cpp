#include "tools/extract_arj/safe_output.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/headers.h"
#include "platform/common/signal_removals.h"
#include "tools/extract_arj/run_status.h"

// Read, write and execute for owner, group and others: set-uid, set-gid and sticky
// bits from an archive are never given to a file.
constexpr unsigned PERMISSION_BITS = 0777;

// The reasons that leave something in the way alone rather than fail to write.
static const char EXISTS_TEXT[] = "exists, not overwritten";
static const char THROUGH_LINK_TEXT[] = "path through a symbolic link";
static const char FILE_IN_THE_WAY_TEXT[] = "a file stands where a folder belongs";
static const char FOLDER_IN_THE_WAY_TEXT[] = "a folder of that name is there";

const char* host_error_text(int error, const char* what) {
    static std::string text;
    text = what ? std::string(what) + ": " : std::string();
    std::string reason = std::strerror(error);
    if (!reason.empty()) reason[0] = char(std::tolower(uint8_t(reason[0])));
    text += reason;
    return text.c_str();
}

int output_problem_status(const char* why) {
    for (const char* in_the_way :
         {EXISTS_TEXT, THROUGH_LINK_TEXT, FILE_IN_THE_WAY_TEXT, FOLDER_IN_THE_WAY_TEXT})
        if (why == in_the_way) return STATUS_WARNING;
    return STATUS_WRITE_FAILED;
}

// '/' always separates; '\' too where the host writes it (DOS, OS/2, Windows) or
// where the header says that '/' separators were turned into '\'. A DOS name keeps
// the second byte of a two-byte Big5 character (which may be 0x5C) as part of it.
const char* safe_path(const char* stored, uint8_t host, uint8_t flags,
                      std::vector<std::string>* components) {
    bool backslash = (flags & ENTRY_SLASHES) || host == HOST_MSDOS || host == HOST_OS2 ||
                     host == HOST_WIN95 || host == HOST_WIN32;
    components->clear();
    std::string part;
    bool absolute = false;
    for (const char* c = stored;; c++) {
        bool end = *c == 0;
        if (end || *c == '/' || (backslash && *c == '\\')) {
            if (c == stored && !end) absolute = true;
            if (part == "..") return "a \"..\" in the path";
            if (!part.empty() && part != ".") components->push_back(part);
            part.clear();
            if (end) break;
            continue;
        }
        part += *c;
        if (host == HOST_MSDOS && uint8_t(*c) >= 0x81 && uint8_t(*c) <= 0xFE && c[1]) part += *++c;
    }
    if (absolute) return "absolute path";
    if (!components->empty() && (*components)[0].size() >= 2 && (*components)[0][1] == ':' &&
        std::isalpha(uint8_t((*components)[0][0])))
        return "drive letter in the path";
    if (components->empty()) return "not a file name";
    return nullptr;
}

std::string joined_path(const std::vector<std::string>& components) {
    std::string path;
    for (const std::string& c : components) path += (path.empty() ? "" : "/") + c;
    return path;
}

int open_folder(int root, const std::vector<std::string>& components, size_t count,
                const char** why) {
    int fd = dup(root);
    for (size_t i = 0; i < count && fd >= 0; i++) {
        const char* name = components[i].c_str();
        int next = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && mkdirat(fd, name, 0777) == 0)
            next = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            *why = errno == ELOOP     ? THROUGH_LINK_TEXT
                   : errno == ENOTDIR ? FILE_IN_THE_WAY_TEXT
                                      : host_error_text(errno, "folder cannot be made");
        close(fd);
        fd = next;
    }
    return fd;
}

bool name_taken(int folder, const std::string& name) {
    struct stat st;
    return fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

unsigned file_mode(uint8_t host_system, uint16_t access_mode) {
    return host_system == HOST_UNIX ? access_mode & PERMISSION_BITS : 0666;
}

// The temporary file is renamed, removed or was never made: a signal has nothing left
// to take away.
static void unlist_file(PendingFile* file) {
    signal_removal_drop(file->removal_slot);
    file->removal_slot = -1;
}

int begin_file(int folder, const std::string& name, unsigned mode, int64_t size, PendingFile* file,
               const char** why) {
    static const std::string pid = std::to_string(getpid());
    file->folder = folder;
    file->name = name;
    file->gathered.clear();
    // Many files decoded side by side each hold their room at once: a small file
    // takes only what it needs.
    file->gathered.reserve(size > 0 && size < int64_t(GATHER_BYTES) ? size_t(size) : GATHER_BYTES);
    file->error = 0;
    for (int attempt = 0; attempt < 100; attempt++) {
        file->temp = "." + name + ".part" + pid + "-" + std::to_string(attempt);
        // Listed for removal on a signal before it exists, so that no moment of its
        // making leaves it unlisted; the name carries this process's number.
        file->removal_slot = signal_removal_add_file(folder, file->temp.c_str());
        file->fd = openat(folder, file->temp.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (file->fd >= 0) return 0;
        int error = errno;
        unlist_file(file);
        if (error != EEXIST) {
            *why = host_error_text(error, "cannot be created");
            return -1;
        }
    }
    *why = "cannot be created";
    return -1;
}

// Writes every gathered byte, going on after a write that took only some of them. A
// write that takes nothing means the disk is full.
static int write_gathered(PendingFile* file) {
    const uint8_t* bytes = file->gathered.data();
    size_t left = file->gathered.size();
    while (left > 0) {
        ssize_t n = write(file->fd, bytes, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            file->error = n < 0 ? errno : ENOSPC;
            return -1;
        }
        bytes += n;
        left -= size_t(n);
    }
    file->gathered.clear();
    return 0;
}

int write_file(PendingFile* file, const uint8_t* data, size_t count) {
    file->gathered.insert(file->gathered.end(), data, data + count);
    return file->gathered.size() >= GATHER_BYTES ? write_gathered(file) : 0;
}

void abandon_file(PendingFile* file) {
    if (file->fd >= 0) close(file->fd);
    file->fd = -1;
    unlinkat(file->folder, file->temp.c_str(), 0);
    unlist_file(file);
}

int finish_file(PendingFile* file, time_t modified, bool overwrite, const char** why) {
    struct timespec times[2] = {{0, UTIME_OMIT}, {modified, 0}};
    int written = file->error == 0 ? write_gathered(file) : -1;
    futimens(file->fd, times);
    int closed = close(file->fd);
    if (closed != 0 && file->error == 0) file->error = errno;
    if (written != 0) closed = -1;
    file->fd = -1;
    int renamed = -1;
    if (closed == 0)
        renamed = renameat2(file->folder, file->temp.c_str(), file->folder, file->name.c_str(),
                            overwrite ? 0 : RENAME_NOREPLACE);
    if (renamed == 0) {
        unlist_file(file);
        return 0;
    }
    *why = closed != 0       ? host_error_text(file->error)
           : errno == EEXIST ? EXISTS_TEXT
           : errno == EISDIR ? FOLDER_IN_THE_WAY_TEXT
                             : host_error_text(errno);
    unlinkat(file->folder, file->temp.c_str(), 0);
    unlist_file(file);
    return -1;
}

time_t entry_time(uint32_t stored, uint8_t host_system) {
    if (host_system == HOST_UNIX) return time_t(stored);
    struct tm t = {};
    t.tm_sec = int(stored & 0x1F) * 2;
    t.tm_min = int(stored >> 5 & 0x3F);
    t.tm_hour = int(stored >> 11 & 0x1F);
    t.tm_mday = int(stored >> 16 & 0x1F);
    t.tm_mon = int(stored >> 21 & 0x0F) - 1;
    t.tm_year = int(stored >> 25) + 80;
    t.tm_isdst = -1;
    return mktime(&t);
}

void set_folder_time(int folder, time_t modified) {
    struct timespec times[2] = {{0, UTIME_OMIT}, {modified, 0}};
    futimens(folder, times);
}
