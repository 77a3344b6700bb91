// The TeleDisk reader on any bytes, of both kinds (the advanced one's LZSS-Huffman
// stream too), as archival_image_check.h checks it.
#include "fuzz/archival_image_check.h"
#include "platform/media/teledisk_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check_archival_reader(teledisk_read, data, size);
    return 0;
}
