// Helpers of the archive tests: archives made by the real arj, hand-made archives
// with valid header CRCs, a bit writer for hand-made packed streams, and runs of
// extract_arj.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/crc32.h"
#include "platform/common/little_endian.h"
#include "support/test_support.h"

namespace arj_fixture {

namespace fs = std::filesystem;

inline uint32_t crc_of(const std::string& bytes) {
    build_crc_lookup();
    return ~crc_update(0xFFFFFFFF, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

inline void put16(std::string& s, uint32_t v) { append_le16(s, v); }
inline void put32(std::string& s, uint32_t v) { append_le32(s, v); }
inline uint32_t get16(const std::string& s, size_t at) {
    return read_le16(reinterpret_cast<const uint8_t*>(s.data()) + at);
}
inline uint32_t get32(const std::string& s, size_t at) {
    return read_le32(reinterpret_cast<const uint8_t*>(s.data()) + at);
}

// The fields of a basic header that the tests vary.
struct Entry {
    uint8_t method = 0;
    uint8_t kind = 0;          // file type: 0 binary, 1 text, 2 main header, 3 directory
    uint8_t host = 0;
    uint8_t flags = 0;
    uint8_t made_by = 11;
    uint8_t needed = 1;
    uint16_t name_start = 0;
    std::string name = "FILE.BIN";
    std::string data;          // packed bytes
    uint32_t size = 0;         // extracted size
    uint32_t crc = 0;          // CRC of the extracted data
};

inline std::string basic_header(const Entry& e) {
    std::string b;
    b += char(30);
    b += char(e.made_by);
    b += char(e.needed);
    b += char(e.host);
    b += char(e.flags);
    b += char(e.method);
    b += char(e.kind);
    b += char(0);
    put32(b, 0);
    put32(b, uint32_t(e.data.size()));
    put32(b, e.size);
    put32(b, e.crc);
    put16(b, e.name_start);
    put16(b, 0);
    put16(b, 0);
    b += e.name;
    b += char(0);
    b += char(0);  // empty comment
    return b;
}

// id, size, basic header, its CRC, no extended header.
inline std::string header_block(const std::string& basic) {
    std::string s = "\x60\xEA";
    put16(s, uint32_t(basic.size()));
    s += basic;
    put32(s, crc_of(basic));
    put16(s, 0);
    return s;
}

inline std::string main_header() {
    Entry m;
    m.kind = 2;
    m.name = "TEMP.ARJ";
    return header_block(basic_header(m));
}

inline const std::string END_OF_ARCHIVE = std::string("\x60\xEA\x00\x00", 4);

// A stored entry holding data.
inline Entry stored(const std::string& name, const std::string& data) {
    Entry e;
    e.name = name;
    e.data = data;
    e.size = uint32_t(data.size());
    e.crc = crc_of(data);
    return e;
}

inline std::string archive_of(const std::vector<Entry>& entries) {
    std::string s = main_header();
    for (const Entry& e : entries) s += header_block(basic_header(e)) + e.data;
    return s + END_OF_ARCHIVE;
}

// Bits most significant first, as the decoders read them.
struct BitWriter {
    std::string bytes;
    uint32_t pending = 0;
    int pending_bits = 0;
    void put(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; i--) {
            pending = pending << 1 | ((value >> i) & 1);
            if (++pending_bits == 8) {
                bytes += char(pending);
                pending = 0;
                pending_bits = 0;
            }
        }
    }
    std::string finish() {
        if (pending_bits) put(0, 8 - pending_bits);
        return bytes;
    }
};

struct Extraction {
    int status = -1;
    std::string output;
};

inline Extraction extract(const std::string& archive, const std::string& dir) {
    Extraction run;
    run.status = run_command_output(bin_path("extract_arj") + " --installer '" + archive + "' '" + dir + "'",
                                    &run.output);
    return run;
}

// arj run in dir with the given arguments (its own test inputs only).
inline int arj(const std::string& dir, const std::string& arguments) {
    return run_command("cd '" + dir + "' && arj " + arguments + " -i -y >/dev/null 2>&1");
}

// Every file below dir, by its path relative to dir, with its contents.
inline std::map<std::string, std::string> files_below(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        files[fs::relative(entry.path(), dir).string()] =
            entry.is_regular_file() ? read_file(entry.path().string()) : "<dir>";
    return files;
}

}  // namespace arj_fixture
