// Form files as formtool writes and reads them; the layout and its rules are the
// installer's own, in screen/form_format.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/formtool/png_io.h"

// Builds a whole form file from the images. Returns false with *error set when an image
// cannot be held by the format, with *failed (when given) its number, else the count.
bool pack_form(const std::vector<IndexedImage>& images, std::vector<uint8_t>* file,
               std::string* error, size_t* failed = nullptr);

struct FormImageInfo {
    uint32_t offset = 0;
    int32_t packed_length = 0;
    int32_t memory_size = 0;
    int width = 0;
    int height = 0;
    std::vector<std::string> notes;   // what loads but may not look as meant
};

// Checks a whole form file and unpacks every image, refusing exactly what the installer's
// loader refuses. Returns false with *error set, naming the image and what is wrong with
// it; a file without an image 0 or with a count past 256 is refused too.
bool parse_form(const std::vector<uint8_t>& file, std::vector<FormImageInfo>* infos,
                std::vector<IndexedImage>* images, std::string* error);
