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
// palette entry i); any other PNG gets its distinct colours, alpha ignored, in the order
// they are first met going row by row. A picture of more colours is reduced to 16 when
// `quantize` is set; otherwise, and on any other fault, returns false with *error set.
// *opened is open_input_file's result: a path of the wrong kind is never opened.
bool read_png_16(const std::string& path, bool quantize, IndexedImage* image, int* opened,
                 std::string* error);
// Writes a 4-bit indexed PNG with the 16-entry palette. Returns false with *error set.
bool write_png_16(const std::string& path, const IndexedImage& image, std::string* error);
