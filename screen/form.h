// The form file: magic, a directory of up to 256 images, each a palette and a
// run-length-packed planar bitmap.
#pragma once
#include <cstdint>

struct FormDirectory {
    int16_t image_count;
    uint16_t handle;          // the open form file; 0 means none
    uint32_t offsets[256];
};

int open_form(FormDirectory* directory, const char* name);
// On success stores the image's block (48-byte palette, then the PlanarBitmap) in *block.
int load_form_image(FormDirectory* directory, int16_t index, uint8_t** block);
// Decodes packed_length bytes from the file into out, never past out + out_capacity.
// Returns 1 when all of it was read and fitted, 0 otherwise.
int unpack_rle(uint16_t handle, int32_t packed_length, uint8_t* out, uint32_t out_capacity);
