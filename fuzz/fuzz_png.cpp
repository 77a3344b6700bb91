// Fuzz target for formtool's PNG reader (formtool pack, setkit make --artwork): the input
// is a PNG file, read with reduction to 16 colours. A picture that is read must come back
// with one colour index below 16 for each of its pixels.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "tools/formtool/png_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/fuzz_png." + std::to_string(getpid()) + ".png";
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr || fwrite(data, 1, size, file) != size || fclose(file) != 0) std::abort();
    IndexedImage image;
    int opened = 0;
    std::string error;
    if (read_png_16(path, true, &image, &opened, &error)) {
        if (image.width < 1 || image.height < 1 ||
            image.pixels.size() != size_t(image.width) * size_t(image.height))
            std::abort();
        for (uint8_t index : image.pixels)
            if (index > 15) std::abort();
    } else if (error.empty()) {
        std::abort();  // a refusal says why
    }
    unlink(path.c_str());
    return 0;
}
