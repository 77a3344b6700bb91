// Compressed streams through libarchive's "raw" format: the one entry it gives is the
// stream with its filters taken off. Only the filters linked into the library are
// enabled (none that would run an outside program); a stream that no filter takes is
// not compressed.
#include "platform/compressed_stream.h"

#include <archive.h>
#include <archive_entry.h>

namespace {

constexpr size_t CHUNK = 65536;

std::string error_of(archive* a) {
    const char* text = archive_error_string(a);
    return text ? text : "damaged data";
}

}  // namespace

int decompress_stream(const std::vector<uint8_t>& input, uint64_t cap, std::vector<uint8_t>* out,
                      std::string* filter, std::string* reason) {
    out->clear();
    if (input.empty()) return COMPRESSED_NONE;
    archive* a = archive_read_new();
    archive_read_support_filter_gzip(a);
    archive_read_support_filter_bzip2(a);
    archive_read_support_filter_xz(a);
    archive_read_support_format_raw(a);
    int result = COMPRESSED_NONE;
    archive_entry* entry = nullptr;
    if (archive_read_open_memory(a, input.data(), input.size()) == ARCHIVE_OK &&
        archive_filter_code(a, 0) != ARCHIVE_FILTER_NONE) {
        *filter = archive_filter_name(a, 0);
        result = COMPRESSED_DAMAGED;
        if (archive_read_next_header(a, &entry) != ARCHIVE_OK) {
            *reason = *filter + ": " + error_of(a);
        } else {
            result = 0;
            uint8_t chunk[CHUNK];
            for (;;) {
                la_ssize_t got = archive_read_data(a, chunk, sizeof chunk);
                if (got == 0) break;
                if (got < 0) {
                    *reason = *filter + ": " + error_of(a);
                    result = COMPRESSED_DAMAGED;
                    break;
                }
                if (out->size() + size_t(got) > cap) {
                    *reason = *filter + ": bigger than " + std::to_string(cap >> 20) +
                              " MB uncompressed";
                    result = COMPRESSED_DAMAGED;
                    break;
                }
                out->insert(out->end(), chunk, chunk + got);
            }
        }
    }
    archive_read_free(a);
    if (result != 0) out->clear();
    return result;
}
