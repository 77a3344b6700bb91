#include "tools/whole_files/whole_files.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

bool read_whole_file(const std::string& path, std::vector<uint8_t>* data)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    data->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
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
    // The target's permissions, not the private ones of a temporary file.
    FILE* file = fchmod(fd, mode_t(mode)) == 0 ? fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        int error = errno;
        close(fd);
        unlink(temp->c_str());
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
    if (!whole) {
        unlink(temp.c_str());
        errno = error;
    }
    return whole;
}
