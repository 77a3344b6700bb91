#include "tools/whole_files/whole_files.h"

#include "platform/common/signal_removals.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

// What kind of input the file with this status is.
static int input_kind(const struct stat& info)
{
    if (S_ISDIR(info.st_mode))
        return WHOLE_FILE_FOLDER;
    if (!S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode))
        return WHOLE_FILE_NOT_A_FILE;
    return WHOLE_FILE_READ;
}

int open_input_file(const std::string& path, FILE** file)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? WHOLE_FILE_MISSING : WHOLE_FILE_UNREADABLE;
    if (int kind = input_kind(info))
        return kind;
    // O_NONBLOCK: a FIFO put there since the check opens at once, and is refused below.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return WHOLE_FILE_UNREADABLE;
    int kind = fstat(fd, &info) == 0 ? input_kind(info) : WHOLE_FILE_UNREADABLE;
    int flags = fcntl(fd, F_GETFL);
    if (kind == WHOLE_FILE_READ && (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0))
        kind = WHOLE_FILE_UNREADABLE;
    *file = kind == WHOLE_FILE_READ ? fdopen(fd, "rb") : nullptr;
    if (*file == nullptr) {
        close(fd);
        return kind == WHOLE_FILE_READ ? WHOLE_FILE_UNREADABLE : kind;
    }
    return WHOLE_FILE_READ;
}


namespace {

// The temporary files open_beside made and finish_beside has not yet taken care of,
// with their listings for removal on a signal.
std::map<std::string, int> listed_temps;

}  // namespace

void forget_beside(const std::string& temp)
{
    auto found = listed_temps.find(temp);
    if (found == listed_temps.end())
        return;
    signal_removal_drop(found->second);
    listed_temps.erase(found);
}


int read_whole_file(const std::string& path, size_t limit, std::vector<uint8_t>* data)
{
    FILE* file = nullptr;
    if (int opened = open_input_file(path, &file))
        return opened;
    const size_t piece = 65536;
    data->clear();
    size_t got = 0;
    do {
        data->resize(got + piece);
        got += fread(data->data() + got, 1, piece, file);
    } while (got == data->size() && got <= limit);
    bool failed = ferror(file) != 0;
    fclose(file);
    data->resize(got > limit ? 0 : got);
    if (failed)
        return WHOLE_FILE_UNREADABLE;
    return got > limit ? WHOLE_FILE_TOO_LONG : WHOLE_FILE_READ;
}

std::string whole_file_problem(int result, size_t limit, const std::string& what)
{
    if (result == WHOLE_FILE_TOO_LONG)
        return "holds more than " + std::to_string(limit) + " bytes, more than " + what +
               " can hold";
    if (result == WHOLE_FILE_MISSING)
        return "no such file";
    if (result == WHOLE_FILE_FOLDER)
        return "is a folder, not a file";
    if (result == WHOLE_FILE_NOT_A_FILE)
        return "is not a regular file (a FIFO, socket or character device)";
    return "cannot be read";
}

unsigned new_file_mode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~unsigned(mask);
}

FILE* open_beside(const std::string& path, unsigned mode, std::string* temp)
{
    // The name is listed for removal on a signal before the file is made, so that no
    // signal can come between the two and leave the file behind; O_EXCL makes it new.
    static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::random_device seed;
    static std::minstd_rand pick(seed());
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; attempt++) {
        *temp = path + ".";
        for (int i = 0; i < 6; i++)
            *temp += LETTERS[pick() % (sizeof LETTERS - 1)];
        listed_temps[*temp] = signal_removal_add_file(AT_FDCWD, temp->c_str());
        fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            int error = errno;
            forget_beside(*temp);
            errno = error;
            if (error != EEXIST)
                return nullptr;
        }
    }
    if (fd < 0)
        return nullptr;
    // The target's permissions, not the private ones of a temporary file.
    FILE* file = fchmod(fd, mode_t(mode)) == 0 ? fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        int error = errno;
        close(fd);
        unlink(temp->c_str());
        forget_beside(*temp);
        errno = error;
    }
    return file;
}

bool finish_beside(FILE* file, const std::string& temp, const std::string& path, bool written)
{
    int error = written ? 0 : errno;
    bool whole = written;
    if (fclose(file) != 0 && whole) {
        whole = false;
        error = errno;
    }
    if (whole && rename(temp.c_str(), path.c_str()) != 0) {
        whole = false;
        error = errno;
    }
    if (!whole)
        unlink(temp.c_str());
    forget_beside(temp);
    if (!whole)
        errno = error;
    return whole;
}

std::string output_problem(const std::string& path, const std::vector<std::string>& inputs)
{
    struct stat target;
    if (lstat(path.c_str(), &target) != 0)
        return "";
    if (!S_ISREG(target.st_mode) && !S_ISLNK(target.st_mode))
        return S_ISDIR(target.st_mode) ? "is a folder, not a file to replace"
                                       : "exists and is not a regular file, which is never replaced";
    // The link itself is what the rename replaces, so it is compared, not what it names.
    struct stat input;
    for (const std::string& in : inputs)
        if (stat(in.c_str(), &input) == 0 && target.st_dev == input.st_dev && target.st_ino == input.st_ino)
            return "is the input " + in + ", which writing it would destroy";
    return "";
}
