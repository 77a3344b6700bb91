// The CPCEMU DSK reader on any bytes, of both kinds, as archival_image_check.h checks it.
#include "fuzz/archival_image_check.h"
#include "platform/media/cpc_dsk_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check_archival_reader(cpc_dsk_read, data, size);
    return 0;
}
