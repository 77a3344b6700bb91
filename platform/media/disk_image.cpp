// Disk images by content: a compressed stream is decompressed first (once: a stream
// inside it is not one more image); then the bytes are a raw image when the FAT reader
// opens them, or of a sector-image format, whose sectors become a raw image that the
// FAT reader must open as well.
#include "platform/media/disk_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/media/compressed_stream.h"
#include "platform/media/sector_image_formats.h"

namespace {

const char NOT_IMAGE[] = "not a disk image";

// Whether the bytes hold a FAT volume, read without the bad spans: an image whose boot
// sector or FAT the image marks as unreadable is a disk all the same, on which reading
// fails as the floppy's would.
bool opens_as_fat(const FatImageBytes& bytes) {
    FatVolume volume;
    bool opened = fat_open_bytes(&volume, "", bytes) == 0;
    fat_close(&volume);
    return opened;
}

// The bytes as they are (no compression); a raw image keeps them, shared.
int load_uncompressed(const FatImageBytes& bytes, DiskImage* image, std::string* reason) {
    const std::vector<uint8_t>& input = *bytes;
    if (opens_as_fat(bytes)) {
        *image = DiskImage{bytes, nullptr, "raw"};
        return 0;
    }
    const char* format = sector_format_of(input);
    if (format == nullptr) {
        *reason = NOT_IMAGE;
        return DISK_IMAGE_NOT_IMAGE;
    }
    SectorImage raw;
    if (sector_format_to_raw(input, &raw, reason) != 0) return DISK_IMAGE_DAMAGED;
    auto converted = std::make_shared<const std::vector<uint8_t>>(std::move(raw.bytes));
    FatBadSpans bad = raw.bad.empty() ? nullptr : std::make_shared<const std::vector<FatBadSpan>>(std::move(raw.bad));
    if (!opens_as_fat(converted)) {
        *reason = std::string(format) + ": the disk holds no FAT12/FAT16 volume";
        return DISK_IMAGE_DAMAGED;
    }
    *image = DiskImage{converted, bad, format};
    return 0;
}

int read_host_file(const std::string& path, std::vector<uint8_t>* bytes, std::string* reason) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *reason = fd < 0 ? std::strerror(errno) : "not a regular file";
        if (fd >= 0) close(fd);
        return DISK_IMAGE_UNREADABLE;
    }
    if (uint64_t(info.st_size) > DISK_IMAGE_MAX_BYTES) {
        close(fd);
        *reason = "bigger than " + std::to_string(DISK_IMAGE_MAX_BYTES >> 20) + " MB";
        return DISK_IMAGE_TOO_BIG;
    }
    bytes->resize(size_t(info.st_size));
    size_t done = 0;
    int error = 0;
    while (done < bytes->size()) {
        ssize_t got = read(fd, bytes->data() + done, bytes->size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = errno;
        if (got <= 0) break;
        done += size_t(got);
    }
    close(fd);
    if (done != bytes->size()) {
        *reason = error ? std::strerror(error) : "the file shrank while it was read";
        return DISK_IMAGE_UNREADABLE;
    }
    return 0;
}

}  // namespace

int disk_image_load_shared(const FatImageBytes& input, DiskImage* image, std::string* reason) {
    *image = DiskImage();
    std::vector<uint8_t> plain;
    std::string filter;
    int result = decompress_stream(*input, DISK_IMAGE_MAX_BYTES, &plain, &filter, reason);
    if (result == COMPRESSED_NONE) return load_uncompressed(input, image, reason);
    if (result != 0) return DISK_IMAGE_DAMAGED;
    result = load_uncompressed(std::make_shared<const std::vector<uint8_t>>(std::move(plain)), image, reason);
    if (result == 0) image->format = filter + ", " + image->format;
    return result;
}

int disk_image_load_bytes(const std::vector<uint8_t>& input, DiskImage* image, std::string* reason) {
    return disk_image_load_shared(std::make_shared<const std::vector<uint8_t>>(input), image, reason);
}

int disk_image_load_file(const std::string& host_path, DiskImage* image, std::string* reason) {
    *image = DiskImage();
    std::vector<uint8_t> bytes;
    int result = read_host_file(host_path, &bytes, reason);
    return result != 0 ? result
                       : disk_image_load_shared(std::make_shared<const std::vector<uint8_t>>(std::move(bytes)), image,
                                                reason);
}
