// CopyQM (.CQM) images, read into a raw sector image.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/floppy_tracks.h"

// Whether the file starts as a CopyQM image does ("CQ" 0x14).
bool copyqm_identify(const std::vector<uint8_t>& file);
// The image's sectors; 0, or 2 with *reason ("the data's CRC is wrong").
int copyqm_read(const std::vector<uint8_t>& file, SectorImage* image, std::string* reason);
