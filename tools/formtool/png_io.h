// 16-colour images as the form tools see them: one colour index a pixel and a palette
// of 16 entries of 8-bit red, green, blue.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;       // width * height colour indices 0-15, rows top first
    uint8_t palette[16][3] = {};       // 8-bit levels
};

// Reads a PNG of at most 16 colours. An indexed PNG keeps its palette order (index i is
// palette entry i); in any other PNG a colour of the guide's palette (guide_palette.h)
// keeps the guide's index and the other colours take the free indices in the order they
// are first met going row by row. Pixels that are not opaque are drawn over black. A
// picture of more colours is reduced when `quantize` is set, into the 12 indices the
// installer's texts do not use (those keep the guide's colours); otherwise, and on any
// other fault, returns false with *error set. *opened is open_input_file's result: a path
// of the wrong kind is never opened. *notes, when given, gets what loads but may not show
// as meant: transparency flattened, a text colour of the guide missing.
bool read_png_16(const std::string& path, bool quantize, IndexedImage* image, int* opened,
                 std::string* error, std::vector<std::string>* notes = nullptr);
// Writes a 4-bit indexed PNG with the 16-entry palette. Returns false with *error set.
bool write_png_16(const std::string& path, const IndexedImage& image, std::string* error);
