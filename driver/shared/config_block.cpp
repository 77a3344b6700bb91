// The config block: the five install parameters inside the program's own initialised
// data, and their parsing into the values the rest of the installer reads.
#include "driver/shared/driver_shared.h"

#include <cstdlib>
#include <cstring>

// Five NUL-terminated strings back to back, then filler that is never read. The block is
// writable data so that a delivered program can be given other values, and the marker
// before it, in the same object so that the two stay side by side, is how those values are
// found. The object is kept even though nothing names the marker, and being writable and
// reached from other files through config_block, the block is read at run time, never
// folded into the code.
struct ConfigArea {
    char marker[CONFIG_MARKER_SIZE];
    char block[CONFIG_BLOCK_SIZE];
};
[[gnu::used]] static ConfigArea config_area = {
    CONFIG_MARKER,
    "3493000\0"       // bytes of archive data on the source disks
    "6053298\0"       // bytes the archive expands to
    "A:\0"            // default source drive
    "C:\\VEXO\0"      // default install directory
    "INSTALL.FRM\0"   // the form file
    ".frm          ",  // filler, with the literal's own NUL the 54th byte
};
char (&config_block)[CONFIG_BLOCK_SIZE] = config_area.block;

int32_t archive_size;
int32_t unpacked_size;
char source_drive[10];
char install_path[41];
char form_file_name[CONFIG_FORM_NAME_MAX + 1];

// Copies the string starting at *pos into out, cut to max bytes, and moves *pos one byte
// past its terminator. A string that runs to the end of the block without a terminator
// ends there, so the walk never leaves the block.
static void take_string(size_t* pos, char* out, size_t max) {
    size_t n = 0;
    while (*pos < CONFIG_BLOCK_SIZE && config_block[*pos] != '\0') {
        if (n < max) out[n++] = config_block[*pos];
        ++*pos;
    }
    out[n] = '\0';
    if (*pos < CONFIG_BLOCK_SIZE) ++*pos;
}

static int32_t take_number(size_t* pos) {
    char scratch[CONFIG_NUMBER_DIGITS_MAX + 1];
    take_string(pos, scratch, CONFIG_NUMBER_DIGITS_MAX);
    return int32_t(std::strtol(scratch, nullptr, 10));
}

void parse_config() {
    size_t pos = 0;
    archive_size = take_number(&pos);
    unpacked_size = take_number(&pos);
    take_string(&pos, source_drive, CONFIG_SOURCE_DRIVE_MAX);
    take_string(&pos, install_path, CONFIG_INSTALL_PATH_MAX);
    take_string(&pos, form_file_name, CONFIG_FORM_NAME_MAX);
}
