// The image formats are read by libdsk, which takes a file by path and opens it for
// reading and writing. So it never sees the user's file: the bytes go into a private
// file of this process (in $TMPDIR, mode 0600, with no name in any folder: O_TMPFILE,
// or a file unlinked as soon as it is made), which libdsk opens as /proc/self/fd/N.
// Only the driver of the format the signature names is asked: libdsk's raw driver would
// take any file at all.
//
// libdsk's readers are not safe on every damaged file (a cut CopyQM file makes its open
// crash), so they run in a child process that sends the sectors back through a pipe: a
// reader that crashes is a damaged file, and the program goes on. The child's $TMPDIR
// is a private folder (mode 0700) that is emptied and removed when the child has
// ended, since libdsk decompresses TeleDisk's advanced compression into a temporary
// file of its own there.
#include "platform/media/sector_image_formats.h"

#include "platform/common/signal_removals.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <libdsk.h>

namespace {

struct SectorFormat {
    const char* signature;  // at offset 0
    size_t length;
    const char* driver;     // libdsk's name for it
    const char* name;       // what messages call it
};

// TeleDisk's "td" is its advanced (compressed) kind, which libdsk decompresses itself.
const SectorFormat FORMATS[] = {
    {"IMD ", 4, "imd", "ImageDisk"},
    {"TD\0", 3, "tele", "TeleDisk"},
    {"td\0", 3, "tele", "TeleDisk"},
    {"CQ\x14", 3, "copyqm", "CopyQM"},
    {"MV - CPC", 8, "dsk", "CPCEMU DSK"},
    {"EXTENDED CPC DSK", 16, "edsk", "extended DSK"},
    {"ACT Apricot disk image\x1a\x04", 24, "apridisk", "ApriDisk"},
    {"LBS\x01", 4, "ldbs", "LDBS"},
    {"QRST", 4, "qrst", "QRST"},
    {"<CPM_Disk>", 10, "ydsk", "YDSK"},
};
const SectorFormat CFI = {"", 0, "cfi", "CFI"};

constexpr uint32_t MIN_SECTOR = 128, MAX_SECTOR = 8192;

// CFI: each track is a 16-bit length and that many bytes of blocks; a block is a 16-bit
// count, with the top bit set one byte repeated (count & 0x7FFF) times, else count
// bytes as they are. True when the records fill the file exactly and give some bytes.
bool is_cfi(const std::vector<uint8_t>& f) {
    size_t at = 0;
    uint64_t decoded = 0;
    while (at < f.size()) {
        if (f.size() - at < 2) return false;
        size_t track_end = at + 2 + (f[at] | f[at + 1] << 8);
        if (track_end > f.size() || track_end == at + 2) return false;
        at += 2;
        while (at < track_end) {
            if (track_end - at < 2) return false;
            uint32_t count = f[at] | f[at + 1] << 8;
            at += 2;
            size_t stored = count & 0x8000 ? 1 : count;
            if ((count & 0x7FFF) == 0 || track_end - at < stored) return false;
            at += stored;
            decoded += count & 0x7FFF;
        }
    }
    return decoded > 0;
}

const SectorFormat* format_of(const std::vector<uint8_t>& file) {
    for (const SectorFormat& format : FORMATS)
        if (file.size() >= format.length && std::memcmp(file.data(), format.signature, format.length) == 0)
            return &format;
    return is_cfi(file) ? &CFI : nullptr;
}

// libdsk reports long operations on standard output unless told where to.
void quiet(const char*) {}
void quiet_end() {}

std::string temp_folder() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

bool write_all(int fd, const void* data, size_t size) {
    const uint8_t* at = static_cast<const uint8_t*>(data);
    while (size > 0) {
        ssize_t put = write(fd, at, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        at += put;
        size -= size_t(put);
    }
    return true;
}

// A file of this process alone holding bytes, with no name left in $TMPDIR; -1 on failure.
int private_copy(const std::vector<uint8_t>& bytes) {
    std::string folder = temp_folder();
    int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::string name = folder + "/floppy-installer-XXXXXX";
        fd = mkostemp(&name[0], O_CLOEXEC);
        if (fd >= 0) unlink(name.c_str());
    }
    if (fd < 0) return -1;
    if (!write_all(fd, bytes.data(), bytes.size())) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string libdsk_error(const SectorFormat& format, dsk_err_t error) {
    return std::string(format.name) + ": " + dsk_strerror(error);
}

// Every sector of the opened image in the geometry it gives.
int read_sectors(DSK_PDRIVER drive, const SectorFormat& format, uint64_t cap,
                 std::vector<uint8_t>* raw, std::string* reason) {
    DSK_GEOMETRY g;
    dsk_err_t error = dsk_getgeom(drive, &g);
    if (error != DSK_ERR_OK) {
        *reason = libdsk_error(format, error);
        return SECTOR_FORMAT_DAMAGED;
    }
    uint64_t total = uint64_t(g.dg_cylinders) * g.dg_heads * g.dg_sectors * g.dg_secsize;
    if (g.dg_secsize < MIN_SECTOR || g.dg_secsize > MAX_SECTOR || total == 0) {
        *reason = std::string(format.name) + ": no sectors of a size a PC reads";
        return SECTOR_FORMAT_DAMAGED;
    }
    if (total > cap) {
        *reason = std::string(format.name) + ": bigger than " + std::to_string(cap >> 20) + " MB";
        return SECTOR_FORMAT_DAMAGED;
    }
    raw->assign(size_t(total), 0);
    uint8_t* out = raw->data();
    for (dsk_pcyl_t c = 0; c < g.dg_cylinders; c++)
        for (dsk_phead_t h = 0; h < g.dg_heads; h++)
            for (dsk_psect_t s = 0; s < g.dg_sectors; s++, out += g.dg_secsize) {
                error = dsk_pread(drive, &g, out, c, h, g.dg_secbase + s);
                if (error != DSK_ERR_OK) {
                    *reason = std::string(format.name) + ": cylinder " + std::to_string(c) +
                              " head " + std::to_string(h) + " sector " +
                              std::to_string(g.dg_secbase + s) + ": " + dsk_strerror(error);
                    raw->clear();
                    return SECTOR_FORMAT_DAMAGED;
                }
            }
    return 0;
}

// The child: opens the private copy, reads every sector and sends a result byte, the
// length and the raw image (or the reason) to out.
[[noreturn]] void convert_in_child(int copy, int out, const std::string& folder,
                                   const SectorFormat& format, uint64_t cap) {
    // A crash ends the child as it is: handlers the parent installed (a debugger's, a
    // fuzzer's) are not the child's to run.
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) signal(sig, SIG_DFL);
    // The parent's ending signals remove the parent's files; the child only ends (the
    // parent lists it, and its folder, to be stopped and removed).
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
    setenv("TMPDIR", folder.c_str(), 1);
    dsk_reportfunc_set(quiet, quiet_end);
    std::string path = "/proc/self/fd/" + std::to_string(copy);
    DSK_PDRIVER drive = nullptr;
    std::vector<uint8_t> raw;
    std::string reason;
    dsk_err_t error = dsk_open(&drive, path.c_str(), format.driver, nullptr);
    uint8_t result = SECTOR_FORMAT_DAMAGED;
    if (error != DSK_ERR_OK) {
        reason = libdsk_error(format, error);
    } else {
        result = uint8_t(read_sectors(drive, format, cap, &raw, &reason));
        dsk_close(&drive);
    }
    const std::string& body = result == 0 ? std::string(raw.begin(), raw.end()) : reason;
    uint64_t length = body.size();
    bool sent = write_all(out, &result, 1) && write_all(out, &length, sizeof length) &&
                write_all(out, body.data(), body.size());
    _exit(sent ? 0 : 1);
}

// Reads the child's answer; false when it is cut (the child crashed).
bool read_answer(int in, uint64_t cap, uint8_t* result, std::string* body) {
    std::string got;
    char chunk[65536];
    for (;;) {
        ssize_t n = read(in, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got.append(chunk, size_t(n));
        if (got.size() > cap + 9) return false;
    }
    uint64_t length = 0;
    if (got.size() < 9) return false;
    std::memcpy(&length, &got[1], sizeof length);
    if (got.size() != 9 + length) return false;
    *result = uint8_t(got[0]);
    *body = got.substr(9);
    return true;
}

// Removes the child's temporary folder and whatever libdsk left in it.
void remove_folder(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir != nullptr) {
        while (struct dirent* entry = readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                unlink((folder + "/" + entry->d_name).c_str());
        closedir(dir);
    }
    rmdir(folder.c_str());
}

}  // namespace

const char* sector_format_of(const std::vector<uint8_t>& file) {
    const SectorFormat* format = format_of(file);
    return format ? format->name : nullptr;
}

int sector_format_to_raw(const std::vector<uint8_t>& file, uint64_t cap, std::vector<uint8_t>* raw,
                         std::string* reason) {
    raw->clear();
    const SectorFormat* format = format_of(file);
    if (format == nullptr) return SECTOR_FORMAT_NONE;
    std::string folder = temp_folder() + "/floppy-installer-XXXXXX";
    int copy = mkdtemp(&folder[0]) ? private_copy(file) : -1;
    int listed_folder = copy >= 0 ? signal_removal_add_folder(folder.c_str()) : -1;
    int pipe_fds[2] = {-1, -1};
    pid_t child = copy >= 0 && pipe2(pipe_fds, O_CLOEXEC) == 0 ? fork() : -1;
    if (child < 0) {
        *reason = std::string(format->name) + ": cannot start the reader (" + std::strerror(errno) + ")";
        for (int fd : {copy, pipe_fds[0], pipe_fds[1]})
            if (fd >= 0) close(fd);
        remove_folder(folder);
        signal_removal_drop(listed_folder);
        return SECTOR_FORMAT_DAMAGED;
    }
    if (child == 0) {
        close(pipe_fds[0]);
        convert_in_child(copy, pipe_fds[1], folder, *format, cap);
    }
    int listed_child = signal_removal_add_child(child);
    close(pipe_fds[1]);
    uint8_t result = SECTOR_FORMAT_DAMAGED;
    std::string body;
    bool answered = read_answer(pipe_fds[0], cap, &result, &body);
    close(pipe_fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    signal_removal_drop(listed_child);
    close(copy);
    remove_folder(folder);
    signal_removal_drop(listed_folder);
    if (!answered || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *reason = std::string(format->name) + ": damaged (libdsk's reader failed on it)";
        return SECTOR_FORMAT_DAMAGED;
    }
    if (result != 0) {
        *reason = body;
        return SECTOR_FORMAT_DAMAGED;
    }
    raw->assign(body.begin(), body.end());
    return 0;
}
