#include "tools/whole_files/whole_files.h"

#include "platform/signal_removals.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary files open_beside made and finish_beside has not yet taken care of,
// with their listings for removal on a signal.
std::map<std::string, int> listed_temps;

void unlist_temp(const std::string& temp)
{
    auto found = listed_temps.find(temp);
    if (found == listed_temps.end())
        return;
    signal_removal_drop(found->second);
    listed_temps.erase(found);
}

}  // namespace

int read_whole_file(const std::string& path, size_t limit, std::vector<uint8_t>* data)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return WHOLE_FILE_UNREADABLE;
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
    *temp = path + ".XXXXXX";
    int fd = mkstemp(&(*temp)[0]);
    if (fd < 0)
        return nullptr;
    listed_temps[*temp] = signal_removal_add_file(AT_FDCWD, temp->c_str());
    // The target's permissions, not the private ones of a temporary file.
    FILE* file = fchmod(fd, mode_t(mode)) == 0 ? fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        int error = errno;
        close(fd);
        unlink(temp->c_str());
        unlist_temp(*temp);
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
    unlist_temp(temp);
    if (!whole)
        errno = error;
    return whole;
}
