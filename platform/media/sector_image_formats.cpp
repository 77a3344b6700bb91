// The sector-image formats, one line each, tried in order: the first whose test takes
// the bytes reads them. CFI, which has no signature, comes last.
#include "platform/media/sector_image_formats.h"

#include "platform/media/cfi_image.h"
#include "platform/media/copyqm_image.h"
#include "platform/media/cpc_dsk_image.h"
#include "platform/media/imagedisk_image.h"
#include "platform/media/teledisk_image.h"

namespace {

struct SectorFormat {
    const char* name;  // what messages call it
    bool (*identify)(const std::vector<uint8_t>& file);
    int (*read)(const std::vector<uint8_t>& file, SectorImage* image, std::string* reason);
};

const SectorFormat FORMATS[] = {
    {"ImageDisk", imagedisk_identify, imagedisk_read},
    {"TeleDisk", teledisk_identify, teledisk_read},
    {"CopyQM", copyqm_identify, copyqm_read},
    {"CPCEMU DSK", cpc_dsk_identify, cpc_dsk_read},
    {"extended DSK", cpc_extended_dsk_identify, cpc_dsk_read},
    {"CFI", cfi_identify, cfi_read},
};

const SectorFormat* format_of(const std::vector<uint8_t>& file) {
    for (const SectorFormat& format : FORMATS)
        if (format.identify(file)) return &format;
    return nullptr;
}

}  // namespace

const char* sector_format_of(const std::vector<uint8_t>& file) {
    const SectorFormat* format = format_of(file);
    return format ? format->name : nullptr;
}

int sector_format_to_raw(const std::vector<uint8_t>& file, SectorImage* image, std::string* reason) {
    *image = SectorImage();
    const SectorFormat* format = format_of(file);
    if (format == nullptr) return SECTOR_FORMAT_NONE;
    if (format->read(file, image, reason) == 0) return 0;
    *reason = std::string(format->name) + ": " + *reason;
    *image = SectorImage();
    return SECTOR_FORMAT_DAMAGED;
}
