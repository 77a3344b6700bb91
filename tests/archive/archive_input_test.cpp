// The archive input over an in-memory stream: blocks, words and skips that lie in one
// load, straddle the end of a load, begin exactly where a load ends, or run past the
// end of the archive give the bytes, the position and the failure that byte after byte
// reading gives, whether the stream reads the skipped bytes or moves on over them.
#include "archive/archive_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "archive/entry_access.h"
#include "archive/extract.h"

namespace {

std::vector<uint8_t> stream;  // the archive's bytes
uint32_t stream_read;         // how far the loads have read it
uint32_t bytes_read;          // how many bytes they have read

int32_t read_stream(uint8_t* destination, uint32_t n) {
    uint32_t left = uint32_t(stream.size()) - stream_read;
    if (n > left) n = left;
    std::memcpy(destination, stream.data() + stream_read, n);
    stream_read += n;
    bytes_read += n;
    return int32_t(n);
}

// A stream that moves on without reading, as a tool's stream over files does.
void skip_stream(uint32_t n) { stream_read += n; }

ArchiveSource source;
bool moves_on;  // the source has skip_stream

void start(size_t size) {
    stream.resize(size);
    for (size_t i = 0; i < size; i++) stream[i] = uint8_t(i * 7 + (i >> 8));
    stream_read = bytes_read = 0;
    source = {int32_t(size), read_stream, moves_on ? skip_stream : nullptr};
    take_extraction_failure();
    start_archive_source(&source);
}

struct Case {
    size_t size;      // archive bytes
    uint32_t skip;    // skipped before the block
    uint16_t count;   // the block
    bool fails;       // the block runs past the end of the archive
};

const Case CASES[] = {
    {100000, 10, 4096, false},             // wholly in the first load
    {100000, 65536 - 100, 4096, false},    // straddles the end of the first load
    {100000, 65536, 4096, false},          // starts where the first load ends
    {200000, 1, 65535, false},             // all but one byte from the second load
    {65536, 65536 - 4096, 4096, false},    // ends exactly at the end of the archive
    {65536 + 100, 65500, 200, true},       // the last load is too short
    {65536, 65536, 1, true},               // nothing is left
    {400000, 3 * 65536 + 5, 4096, false},  // over three whole loads
    {400000, 2 * 65536, 65535, false},     // over exactly two loads
    {200000, 250000, 10, true},            // the skip itself runs past the end
    {3 * 65536 + 10, 3 * 65536 + 12, 1, true},  // past the end within the last load
};

// The block of a case read after its skip; false when the archive ran out.
bool read_case_block(const Case& c, uint8_t* block) {
    start(c.size);
    skip_archive_bytes(c.skip);
    read_archive_block(block, c.count);
    return take_extraction_failure() == nullptr;
}

// The block of a case compared with the stream and with byte after byte reading.
void check_case(const Case& c) {
    std::vector<uint8_t> block(c.count);
    EXPECT_EQ(read_case_block(c, block.data()), !c.fails);
    if (c.fails) return;
    EXPECT_EQ(0, std::memcmp(block.data(), stream.data() + c.skip, c.count));
    EXPECT_EQ(archive_stream_offset(), c.skip + c.count);

    std::vector<uint8_t> bytes(c.count);
    start(c.size);
    skip_archive_bytes(c.skip);
    for (uint8_t& b : bytes) b = uint8_t(read_archive_byte());
    EXPECT_EQ(bytes, block);
}

TEST(ArchiveInput, BlocksGiveTheBytesThatByteAfterByteReadingGives) {
    for (bool skips : {false, true}) {
        moves_on = skips;
        for (const Case& c : CASES) {
            SCOPED_TRACE(testing::Message() << c.size << " " << c.skip << " " << c.count
                                            << (skips ? " moving on" : " reading"));
            check_case(c);
        }
    }
    moves_on = false;
}

// Words and longs across the end of a load, and skips over more than one load and of
// nothing.
// Words and longs across loads and skips, as one sequence.
void check_values_and_skips() {
    start(200000);
    skip_archive_bytes(65535);
    EXPECT_EQ(read_archive_word(), stream[65535] | stream[65536] << 8);
    skip_archive_bytes(131070 - 65537);
    uint32_t expected = 0;
    for (int i = 3; i >= 0; i--) expected = expected << 8 | stream[131070 + i];
    EXPECT_EQ(read_archive_long(), expected);
    skip_archive_bytes(65536 + 1000);
    EXPECT_EQ(archive_stream_offset(), 131074u + 65536 + 1000);
    EXPECT_EQ(read_archive_byte(), stream[131074 + 65536 + 1000]);
    skip_archive_bytes(0);
    EXPECT_EQ(archive_stream_offset(), 131075u + 65536 + 1000);
    EXPECT_EQ(take_extraction_failure(), nullptr) << "the archive ran out";
}

TEST(ArchiveInput, ValuesAndSkipsAcrossLoads) {
    for (bool skips : {false, true}) {
        moves_on = skips;
        SCOPED_TRACE(skips ? "moving on" : "reading");
        check_values_and_skips();
        // Three loads passed over: a stream that moves on reads only the loads that
        // hold bytes taken, the first and the fourth.
        start(400000);
        skip_archive_bytes(3 * 65536 + 5);
        EXPECT_EQ(read_archive_byte(), stream[3 * 65536 + 5]);
        EXPECT_EQ(bytes_read, skips ? 2u * 65536 : 4u * 65536);
    }
    moves_on = false;
}

}  // namespace
