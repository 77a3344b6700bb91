// CPCEMU DSK images, the standard kind ("MV - CPC") and the extended one ("EXTENDED CPC
// DSK"), read into a raw sector image.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/floppy_tracks.h"

bool cpc_dsk_identify(const std::vector<uint8_t>& file);
bool cpc_extended_dsk_identify(const std::vector<uint8_t>& file);
// The image's sectors (of either kind); 0, or 2 with *reason ("cylinder 3 head 0: cut
// short").
int cpc_dsk_read(const std::vector<uint8_t>& file, SectorImage* image, std::string* reason);
