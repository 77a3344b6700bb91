// The form file as the host tool writes and reads it: a 16-byte magic, the image count,
// a word the installer uses for its file handle, 256 image offsets, then the images, each
// a memory size, a 48-byte palette of 6-bit levels and a run-length-packed PlanarBitmap.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/formtool/png_io.h"

constexpr uint32_t FORM_HEADER_BYTES = 16 + 1028;   // magic and directory
constexpr uint32_t FORM_IMAGE_HEADER_BYTES = 52;    // memory size and palette
constexpr int FORM_MAX_IMAGES = 256;
constexpr uint32_t FORM_MAX_PLANE_BYTES = 65535;

// Bytes of one bitmap row: width / 8, a half byte (4 to 7 leftover pixels) counting as one.
uint32_t form_row_bytes(uint32_t width);

// 8-bit levels to the palette's 6-bit levels, rounded, and back to 8 bits.
uint8_t level_to_6bit(uint8_t level);
uint8_t level_to_8bit(uint8_t level);

// Builds a whole form file from the images. Returns false with *error set when an image
// cannot be held by the format.
bool pack_form(const std::vector<IndexedImage>& images, std::vector<uint8_t>* file,
               std::string* error);

struct FormImageInfo {
    uint32_t offset = 0;
    int32_t packed_length = 0;
    int32_t memory_size = 0;
    int width = 0;
    int height = 0;
};

// Checks a whole form file and unpacks every image. Returns false with *error set, naming
// the image and what is wrong with it, when the file is damaged.
bool parse_form(const std::vector<uint8_t>& file, std::vector<FormImageInfo>* infos,
                std::vector<IndexedImage>* images, std::string* error);
