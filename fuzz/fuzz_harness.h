// What the fuzz targets share: the headless machine with a scratch folder as drive
// C: (the current drive), a file placed on it, and one extraction of an archive image
// through the installer's entry point, which returns when the archive is refused.
#pragma once
#include <cstddef>
#include <cstdint>

// Writes the input as the file `name` in the root of drive C:, starting the machine
// on the first call.
void put_drive_file(const char* name, const uint8_t* data, size_t size);
// Empties drive C: and checks that nothing was written outside it.
void clear_drive();

// 0 when the archive was extracted, 1 when the extraction ended with failure.
int extract_image(const uint8_t* data, size_t size);
