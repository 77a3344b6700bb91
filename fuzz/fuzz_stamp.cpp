// Fuzz target for setkit's reader of a program's config block: the input is a program
// file. Where a block is found and read, values that pass the check are written back into
// a block and must read again as the same values.
#include <cstdlib>
#include <vector>

#include "disk_set/config_block_layout.h"
#include "tools/setkit/config_stamp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t block_at = 0;
    if (!find_config_block(data, size, &block_at).empty()) return 0;
    if (block_at + CONFIG_BLOCK_SIZE > size) std::abort();
    ConfigValues values;
    if (!read_config_block(data + block_at, &values).empty()) return 0;
    if (!check_config_values(values).empty()) return 0;
    std::vector<uint8_t> block = make_config_block(values);
    ConfigValues again;
    if (!read_config_block(block.data(), &again).empty() ||
        again.archive_size != values.archive_size || again.unpacked_size != values.unpacked_size ||
        again.source_drive != values.source_drive || again.install_path != values.install_path ||
        again.form_file != values.form_file || again.fused != values.fused)
        std::abort();
    return 0;
}
