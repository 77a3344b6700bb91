// What the fuzz targets share: the headless machine with an output folder as drive
// C:, and one extraction of an archive image through the installer's entry point,
// returning instead of ending the process when the archive is refused.
#pragma once
#include <cstddef>
#include <cstdint>

// 0 when the archive was extracted, 1 when the extraction ended with failure.
int extract_image(const uint8_t* data, size_t size);
