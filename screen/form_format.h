// The form file's layout, written once for the installer's loader and for formtool:
// a 16-byte magic, a 1028-byte directory (image count, a word for the open file's
// handle, 256 image offsets), then the images one after the other, each a 4-byte
// memory size, a 48-byte palette of 6-bit levels and a run-length-packed PlanarBitmap.
// All numbers are little-endian.
//
// The checks return 0 when the rule holds, otherwise the reason as a text; both
// readers refuse exactly what these refuse.
#pragma once
#include <cstdint>

#include "screen/planar_bitmap.h"

constexpr uint32_t FORM_MAGIC_BYTES = 16;
constexpr uint32_t FORM_DIRECTORY_BYTES = 1028;
constexpr uint32_t FORM_HEADER_BYTES = FORM_MAGIC_BYTES + FORM_DIRECTORY_BYTES;  // 1044
constexpr int FORM_MAX_IMAGES = 256;
constexpr uint32_t FORM_PALETTE_BYTES = 48;
constexpr uint32_t FORM_IMAGE_HEADER_BYTES = 4 + FORM_PALETTE_BYTES;  // memory size, palette
constexpr uint32_t FORM_BITMAP_HEADER_BYTES = 4;                      // width, height
constexpr uint32_t FORM_MAX_PLANE_BYTES = 65535;
constexpr uint8_t FORM_MAX_LEVEL = 63;
// The longest form file the tools read: the header and 256 images of the largest planes,
// each packed at its worst (a byte of 0xC0 or more alone takes two bytes), one after the
// other: 134,232,084 bytes.
constexpr uint32_t FORM_MAX_FILE_BYTES =
    FORM_HEADER_BYTES +
    FORM_MAX_IMAGES * (FORM_IMAGE_HEADER_BYTES + 2 * (FORM_BITMAP_HEADER_BYTES + 4 * FORM_MAX_PLANE_BYTES));

// "BriskLoomFRM1.0" and its zero byte.
extern const char FORM_MAGIC[FORM_MAGIC_BYTES];

// The 16 bytes compared as a zero-terminated text, ASCII letters without regard to case.
int form_magic_matches(const uint8_t* bytes);

// The directory's 1028 bytes: the image count (signed) and the 256 offsets.
void form_read_directory(const uint8_t* raw, int16_t* image_count, uint32_t* offsets);

// Where image `index` lies in a file of file_length bytes: its offset, and the packed
// length up to the next image's offset, or to the end of the file for the last image
// and for image 255.
const char* form_image_place(const uint32_t* offsets, int index, int64_t file_length,
                             uint32_t* offset, int32_t* packed_length);

// The block an image of memory size U is loaded into: floor(U / 16) + 1 paragraphs of 16
// bytes (a 16-bit count), which must hold at least the palette and the bitmap's size.
const char* form_block_paragraphs(int32_t memory_size, uint16_t* paragraphs);

// The memory size U at the start of an image.
int32_t form_memory_size(const uint8_t* image);

// The unpacked bitmap's own width and height must give planes below 64 KB that lie in
// the room behind the palette, so that drawing it never reads past its block.
const char* form_bitmap_refusal(const uint8_t* bitmap, uint32_t room);

// A palette level as the installer shows it, in 8 bits: levels above 63 show at full
// strength. And an 8-bit level rounded to the palette's 6 bits.
uint8_t form_level_to_8bit(uint8_t level);
uint8_t form_level_to_6bit(uint8_t level);
