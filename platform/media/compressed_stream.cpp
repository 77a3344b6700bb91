// Compressed streams through libarchive's "raw" format: the one entry it gives is the
// stream with its filter taken off. Whether the bytes are compressed is told by the
// formats' signatures, so that a damaged stream (which libarchive may refuse as soon as
// it is opened) is named as one. Only these filters are enabled, all built into the
// library (none runs an outside program).
#include "platform/media/compressed_stream.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstring>

namespace {

constexpr size_t CHUNK = 65536;

struct Compression {
    const char* signature;
    size_t length;
    const char* name;
};

const Compression COMPRESSIONS[] = {
    {"\x1f\x8b", 2, "gzip"},
    {"BZh", 3, "bzip2"},
    {"\xfd" "7zXZ\0", 6, "xz"},
};


std::string error_of(archive* a) {
    const char* text = archive_error_string(a);
    return text ? text : "damaged data";
}

}  // namespace

const char* compression_of(const uint8_t* head, size_t size) {
    for (const Compression& c : COMPRESSIONS)
        if (size >= c.length && std::memcmp(head, c.signature, c.length) == 0) return c.name;
    return nullptr;
}

int decompress_stream(const std::vector<uint8_t>& input, uint64_t cap, std::vector<uint8_t>* out,
                      std::string* filter, std::string* reason) {
    out->clear();
    const char* name = compression_of(input.data(), input.size());
    if (name == nullptr) return COMPRESSED_NONE;
    *filter = name;
    archive* a = archive_read_new();
    archive_read_support_filter_gzip(a);
    archive_read_support_filter_bzip2(a);
    archive_read_support_filter_xz(a);
    archive_read_support_format_raw(a);
    int result = COMPRESSED_DAMAGED;
    archive_entry* entry = nullptr;
    if (archive_read_open_memory(a, input.data(), input.size()) != ARCHIVE_OK ||
        archive_read_next_header(a, &entry) != ARCHIVE_OK) {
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
                *reason = *filter + ": bigger than " + std::to_string(cap >> 20) + " MB uncompressed";
                result = COMPRESSED_DAMAGED;
                break;
            }
            out->insert(out->end(), chunk, chunk + got);
        }
    }
    archive_read_free(a);
    if (result != 0) out->clear();
    return result;
}
