/*
 * Pairs mkstemp with rename: the caller carries the stream and the temporary name from open_beside
 * to finish_beside, which always closes the one and either renames or unlinks the other.
 */
#include "tools/formtool/file_beside.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

FILE* open_beside(const std::string& path, std::string* temp)
{
    *temp = path + ".XXXXXX";
    int fd = mkstemp(&(*temp)[0]);
    if (fd < 0)
        return nullptr;
    // A new file's usual permissions, not the private ones of a temporary file.
    mode_t mask = umask(0);
    // umask can only be read by setting it, so the old value goes straight back.
    umask(mask);
    FILE* file = fchmod(fd, 0666 & ~mask) == 0 ? fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        close(fd);
        unlink(temp->c_str());
    }
    return file;
}

bool finish_beside(FILE* file, const std::string& temp, const std::string& path, bool written)
{
    // fclose stands first so that the file is closed even when written is false; it also reports
    // buffered bytes that failed to reach the disk.
    bool whole = fclose(file) == 0 && written;
    if (whole)
        whole = rename(temp.c_str(), path.c_str()) == 0;
    if (!whole)
        unlink(temp.c_str());
    return whole;
}
