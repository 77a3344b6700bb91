// CRC-32 of IEEE 802.3 (reflected, polynomial 0xEDB88320), as ARJ uses it for
// headers and entry data.
#pragma once
#include <cstddef>
#include <cstdint>

extern uint32_t crc_lookup[256];

void build_crc_lookup();
void crc_accumulate(const uint8_t* bytes, uint32_t count);
// Folds count bytes into the running value crc and returns it (used for the data of
// an entry, which keeps its own value beside the header checks).
uint32_t crc_update(uint32_t crc, const uint8_t* bytes, size_t count);
