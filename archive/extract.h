// Extraction of temp.arj into the current directory.
#pragma once
#include <cstdint>

int extract_archive(uint16_t handle, int32_t total_size);
