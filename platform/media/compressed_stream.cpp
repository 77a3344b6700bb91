// Compressed streams through libarchive's "raw" format: the one entry it gives is the
// stream with its filter taken off. Whether the bytes are compressed is told by the
// formats' signatures, so that a damaged stream (which libarchive may refuse as soon as
// it is opened) is named as one. Only these filters are enabled, all built into the
// library (none runs an outside program).
#include "platform/media/compressed_stream.h"

#include <cstring>

#include "platform/media/libarchive_calls.h"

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


std::string error_of(const LibarchiveCalls* la, archive* a) {
    const char* text = la->error_string(a);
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
    const LibarchiveCalls* la = libarchive_calls(reason);
    if (!la) return COMPRESSED_DAMAGED;
    archive* a = la->read_new();
    la->read_support_filter_gzip(a);
    la->read_support_filter_bzip2(a);
    la->read_support_filter_xz(a);
    la->read_support_format_raw(a);
    int result = COMPRESSED_DAMAGED;
    archive_entry* entry = nullptr;
    if (la->read_open_memory(a, input.data(), input.size()) != ARCHIVE_OK ||
        la->read_next_header(a, &entry) != ARCHIVE_OK) {
        *reason = *filter + ": " + error_of(la, a);
    } else {
        result = 0;
        uint8_t chunk[CHUNK];
        for (;;) {
            la_ssize_t got = la->read_data(a, chunk, sizeof chunk);
            if (got == 0) break;
            if (got < 0) {
                *reason = *filter + ": " + error_of(la, a);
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
    la->read_free(a);
    if (result != 0) out->clear();
    return result;
}
