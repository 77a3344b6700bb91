// TeleDisk (.TD0) images of both kinds, normal ("TD") and advanced ("td", the file
// after its header compressed), read into a raw sector image.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/floppy_tracks.h"

// Whether the file starts as the first (or only) file of a TeleDisk image does.
bool teledisk_identify(const std::vector<uint8_t>& file);
// The image's sectors; 0, or 2 with *reason ("cylinder 12 head 1: sector 7 missing").
int teledisk_read(const std::vector<uint8_t>& file, SectorImage* image, std::string* reason);

// TeleDisk's CRC-16 (polynomial 0xA097, preset 0, the high bit first), which its
// headers carry; the writer of test images uses it too.
uint16_t teledisk_crc(const uint8_t* data, size_t size, uint16_t crc = 0);
