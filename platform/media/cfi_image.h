// CFI images, read into a raw sector image.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/floppy_tracks.h"

// CFI has no signature: a file is one when its track records fill it exactly and give
// some bytes.
bool cfi_identify(const std::vector<uint8_t>& file);
// The image's bytes, its tracks one after another; 0, or 2 with *reason.
int cfi_read(const std::vector<uint8_t>& file, SectorImage* image, std::string* reason);
