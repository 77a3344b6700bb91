// Fuzz target for formtool's PNG reader (formtool pack, setkit make --artwork): the input
// is a PNG file, read with reduction to 16 colours. A picture that is read must come back
// with one colour index below 16 for each of its pixels. Every whole chunk's CRC is made
// right before the file is written, so that a changed chunk reaches the code behind
// libpng's CRC check instead of ending there.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "tools/formtool/png_io.h"

namespace {

constexpr size_t SIGNATURE = 8;

uint32_t read_be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Each chunk: a 32-bit big-endian length, a 4-byte type, the data, and the CRC-32 of the
// type and the data; a chunk cut by the input's end is left as it is.
void fix_chunk_crcs(std::vector<uint8_t>* png) {
    size_t at = SIGNATURE;
    while (png->size() - at >= 12) {
        uint32_t length = read_be32(&(*png)[at]);
        if (length > png->size() - at - 12) break;
        uint32_t crc = uint32_t(crc32(0, &(*png)[at + 4], 4 + length));
        for (int i = 0; i < 4; i++) (*png)[at + 8 + length + i] = uint8_t(crc >> (24 - 8 * i));
        at += 12 + length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/fuzz_png." + std::to_string(getpid()) + ".png";
    std::vector<uint8_t> png(data, data + size);
    if (png.size() >= SIGNATURE) fix_chunk_crcs(&png);
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr || fwrite(png.data(), 1, png.size(), file) != png.size() || fclose(file) != 0) std::abort();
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
