// Fuzz target: the input is the program's 54-byte config block (shorter inputs are
// padded with zero bytes, longer ones cut), parsed as at start-up.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "driver/installer.h"

namespace {

size_t bounded_length(const char* text, size_t buffer) {
    const void* end = std::memchr(text, '\0', buffer);
    return end ? size_t(static_cast<const char*>(end) - text) : buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::memset(config_block, 0, CONFIG_BLOCK_SIZE);
    std::memcpy(config_block, data, size < size_t(CONFIG_BLOCK_SIZE) ? size : size_t(CONFIG_BLOCK_SIZE));
    parse_config();
    if (bounded_length(source_drive, sizeof source_drive) > size_t(CONFIG_SOURCE_DRIVE_MAX) ||
        bounded_length(install_path, sizeof install_path) > size_t(CONFIG_INSTALL_PATH_MAX) ||
        bounded_length(form_file_name, sizeof form_file_name) > size_t(CONFIG_FORM_NAME_MAX))
        __builtin_trap();
    return 0;
}
