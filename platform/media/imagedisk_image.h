// ImageDisk (.IMD) images, read into a raw sector image.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/floppy_tracks.h"

// Whether the file starts as an ImageDisk image does ("IMD ").
bool imagedisk_identify(const std::vector<uint8_t>& file);
// The image's sectors; 0, or 2 with *reason ("cylinder 3 head 0: cut short").
int imagedisk_read(const std::vector<uint8_t>& file, SectorImage* image, std::string* reason);
