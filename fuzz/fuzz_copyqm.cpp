// The CopyQM reader on any bytes, as archival_image_check.h checks it.
#include "fuzz/archival_image_check.h"
#include "platform/media/copyqm_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check_archival_reader(copyqm_read, data, size);
    return 0;
}
