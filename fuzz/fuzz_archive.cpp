// Fuzz target: the input is a whole archive (main header, entry headers, packed
// data), extracted as the installer does.
#include "fuzz/fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    extract_image(data, size);
    return 0;
}
