// The archival image readers on images made here, byte by byte, to reach what dsktrans
// never writes: sectors out of order and compressed, cylinder and head maps, sectors
// marked as read with a data error or without data, TeleDisk's three data encodings,
// its comment and its advanced kind (made by our own writer from dsktrans's normal
// image), and each kind of damage with the reason that names it. A data-error sector
// is then a disk's read error of that sector alone, through the image medium.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/common/dos_errors.h"
#include "platform/media/disk_image.h"
#include "platform/media/floppy_tracks.h"
#include "platform/media/dos_image_medium.h"
#include "platform/media/sector_image_formats.h"
#include "platform/media/teledisk_image.h"
#include "support/teledisk_advanced.h"
#include "support/test_support.h"

namespace {

std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
std::string text_of(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
std::string le16(unsigned v) { return std::string{char(v & 0xFF), char(v >> 8 & 0xFF)}; }

// A small disk: 3 cylinders, 2 heads, 4 sectors of 512 bytes numbered from 1.
constexpr unsigned CYLINDERS = 3, HEADS = 2, SECTORS = 4, SIZE = 512;
const std::string RAW = noise(CYLINDERS * HEADS * SECTORS * SIZE, 11);

std::string sector_of(unsigned c, unsigned h, unsigned s) {
    return RAW.substr(((c * HEADS + h) * SECTORS + (s - 1)) * SIZE, SIZE);
}

// What a test changes of one sector or track of the disk it writes.
struct Change {
    unsigned cylinder, head, sector;  // sector 0: the whole track
    int what;
};
enum { NORMAL, DATA_ERROR, NO_DATA, LEFT_OUT, HEAD_TWO, CYLINDER_86, SIZE_CODE_7, EXTRA_SECTORS };

int change_of(const std::vector<Change>& changes, unsigned c, unsigned h, unsigned s) {
    for (const Change& k : changes)
        if (k.cylinder == c && k.head == h && (k.sector == s || k.sector == 0)) return k.what;
    return NORMAL;
}

// The sectors of a track in the order written: interleaved 1, 3, 2, 4.
const unsigned ORDER[SECTORS] = {1, 3, 2, 4};

// ImageDisk: head 0's tracks carry cylinder and head maps; a sector whose bytes are all
// alike is stored compressed (record 2), others as they are (1); changes make records 5
// (data error) and 0 (no data) or break the track.
std::string imagedisk_of(const std::vector<Change>& changes, const std::string& raw_fill = "") {
    std::string out = "IMD 1.18: 31/12/2026 12:00:00\r\na test disk\x1a";
    for (unsigned c = 0; c < CYLINDERS; c++)
        for (unsigned h = 0; h < HEADS; h++) {
            int track = change_of(changes, c, h, 0);
            std::vector<unsigned> numbers;
            for (unsigned s : ORDER)
                if (change_of(changes, c, h, s) != LEFT_OUT) numbers.push_back(s);
            if (track == EXTRA_SECTORS)
                for (unsigned s = 5; s <= 40; s++) numbers.push_back(s);
            unsigned cylinder = track == CYLINDER_86 ? 86 : c, head = track == HEAD_TWO ? 2 : h;
            out += char(3);
            out += char(cylinder);
            out += char(head | (h == 0 ? 0xC0 : 0));
            out += char(numbers.size());
            out += char(track == SIZE_CODE_7 ? 7 : 2);
            for (unsigned s : numbers) out += char(s);
            if (h == 0) out += std::string(numbers.size(), char(cylinder)) + std::string(numbers.size(), char(head));
            for (unsigned s : numbers) {
                std::string data = s <= SECTORS ? sector_of(c, h, s) : std::string(SIZE, 'x');
                if (!raw_fill.empty() && c == 1 && h == 1 && s == 2) data = std::string(SIZE, raw_fill[0]);
                bool alike = data.find_first_not_of(data[0]) == std::string::npos;
                switch (change_of(changes, c, h, s)) {
                case DATA_ERROR: out += char(5) + data; break;
                case NO_DATA: out += char(0); break;
                default: out += alike ? std::string{char(2), data[0]} : char(1) + data; break;
                }
            }
        }
    return out;
}

// TeleDisk: sector 1 of every track raw, sector 2 as repeated pairs, 3 and 4 as runs.
std::string runs_of(const std::string& data) {
    std::string out;
    for (size_t at = 0; at < data.size();) {
        // Two bytes repeated as far as they go, else up to 255 bytes as they are.
        size_t n = 2;
        while (at + n + 2 <= data.size() && data.compare(at + n, 2, data, at, 2) == 0 && n / 2 < 255) n += 2;
        if (n >= 6) {
            out += std::string{char(1), char(n / 2)} + data.substr(at, 2);
            at += n;
        } else {
            size_t length = std::min<size_t>(255, data.size() - at);
            out += std::string{char(0), char(length)} + data.substr(at, length);
            at += length;
        }
    }
    return out;
}

std::string teledisk_block(unsigned s, const std::string& data) {
    std::string payload;
    if (s == 1) {
        payload = char(0) + data;
    } else if (s == 2) {
        // The sector made of pairs: its bytes become a pattern repeated 256 times.
        payload = char(1) + le16(SIZE / 2) + data.substr(0, 2);
    } else {
        payload = char(2) + runs_of(data);
    }
    return le16(unsigned(payload.size())) + payload;
}

std::string teledisk_header(bool comment) {
    std::string h = std::string("TD\0\0\x15\x02\x04", 7) + char(comment ? 0x80 : 0) + std::string("\0\x02", 2);
    uint16_t crc = teledisk_crc(reinterpret_cast<const uint8_t*>(h.data()), h.size());
    return h + le16(crc);
}

std::string teledisk_comment(const std::string& text) {
    std::string block = le16(unsigned(text.size())) + std::string("\x7e\x0b\x1f\x0c\x00\x00", 6) + text;
    uint16_t crc = teledisk_crc(reinterpret_cast<const uint8_t*>(block.data()), block.size());
    return le16(crc) + block;
}

std::string teledisk_of(const std::vector<Change>& changes, const std::string& comment = "") {
    std::string out = teledisk_header(!comment.empty());
    if (!comment.empty()) out += teledisk_comment(comment);
    for (unsigned c = 0; c < CYLINDERS; c++)
        for (unsigned h = 0; h < HEADS; h++) {
            int track = change_of(changes, c, h, 0);
            std::string sectors;
            unsigned count = 0;
            for (unsigned s : ORDER) {
                int what = change_of(changes, c, h, s);
                if (what == LEFT_OUT) continue;
                // Sector 2 of every track holds a 2-byte pattern, for the pairs' encoding.
                std::string data = s == 2 ? std::string(SIZE / 2 * 2, '\0') : sector_of(c, h, s);
                if (s == 2)
                    for (unsigned i = 0; i < SIZE; i++) data[i] = char(i % 2 ? c : 0xA0 + h);
                unsigned flags = what == DATA_ERROR ? 0x02 : what == NO_DATA ? 0x20 : 0;
                sectors += std::string{char(c), char(h), char(s), char(track == SIZE_CODE_7 ? 7 : 2), char(flags), 0};
                if (what != NO_DATA) sectors += teledisk_block(s, data);
                count++;
            }
            // A header of data with no ID (number 100) follows; it is no sector of the disk.
            sectors += std::string{char(c), char(h), char(100), char(2), char(0x40), 0} +
                       teledisk_block(1, std::string(SIZE, 'g'));
            count++;
            unsigned cylinder = track == CYLINDER_86 ? 86 : c, head = track == HEAD_TWO ? 2 : h;
            out += std::string{char(count), char(cylinder), char(head), 0} + sectors;
        }
    return out + char(0xFF);
}

// The disk that teledisk_of describes, sector 2 of every track being its pattern.
std::string teledisk_raw() {
    std::string raw = RAW;
    for (unsigned c = 0; c < CYLINDERS; c++)
        for (unsigned h = 0; h < HEADS; h++)
            for (unsigned i = 0; i < SIZE; i++)
                raw[((c * HEADS + h) * SECTORS + 1) * SIZE + i] = char(i % 2 ? c : 0xA0 + h);
    return raw;
}

// The offset of a sector in the raw image.
uint64_t offset_of(unsigned c, unsigned h, unsigned s) { return ((c * HEADS + h) * SECTORS + (s - 1)) * SIZE; }

int read_image(const std::string& file, SectorImage* image, std::string* reason) {
    return sector_format_to_raw(bytes_of(file), image, reason);
}

TEST(ArchivalImages, SectorsArePlacedByTheirNumbersWhateverTheEncoding) {
    struct {
        const char* what;
        std::string file;
        std::string raw;
    } cases[] = {
        {"ImageDisk, interleaved, maps, compressed records", imagedisk_of({}), RAW},
        {"ImageDisk, a compressed sector", imagedisk_of({}, "z"), ""},
        {"TeleDisk, raw, pairs and runs", teledisk_of({}), teledisk_raw()},
        {"TeleDisk with a comment", teledisk_of({}, std::string("first line\0second\0", 18)), teledisk_raw()},
        {"advanced TeleDisk", text_of(teledisk_advanced_of(bytes_of(teledisk_of({}, "a comment")))),
         teledisk_raw()},
    };
    cases[1].raw = RAW;
    cases[1].raw.replace(offset_of(1, 1, 2), SIZE, std::string(SIZE, 'z'));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SectorImage image;
        std::string reason;
        ASSERT_EQ(read_image(c.file, &image, &reason), 0) << reason;
        EXPECT_TRUE(text_of(image.bytes) == c.raw);
        EXPECT_TRUE(image.bad.empty());
    }
}

TEST(ArchivalImages, SectorsMarkedUnreadableAreBadSpansOfTheImage) {
    const std::vector<Change> changes = {{0, 1, 3, DATA_ERROR}, {0, 1, 4, DATA_ERROR}, {2, 0, 1, NO_DATA}};
    for (const std::string& file : {imagedisk_of(changes), teledisk_of(changes)}) {
        SectorImage image;
        std::string reason;
        ASSERT_EQ(read_image(file, &image, &reason), 0) << reason;
        // The two data errors side by side make one span; the sector without data reads as
        // not found.
        ASSERT_EQ(image.bad.size(), 2u);
        EXPECT_EQ(image.bad[0].offset, offset_of(0, 1, 3));
        EXPECT_EQ(image.bad[0].length, 2u * SIZE);
        EXPECT_EQ(image.bad[0].error, FAT_DATA_ERROR);
        EXPECT_EQ(image.bad[1].offset, offset_of(2, 0, 1));
        EXPECT_EQ(image.bad[1].length, SIZE);
        EXPECT_EQ(image.bad[1].error, FAT_SECTOR_NOT_FOUND);
        // A data-error sector keeps the bytes that were read.
        EXPECT_EQ(text_of(image.bytes).substr(offset_of(0, 1, 3), SIZE), sector_of(0, 1, 3));
    }
}

// A full track of a 2.88 MB disk with one sector recorded again (a copy the imaging
// program read a second time, first with a data error) is a whole track: the copy takes
// no room, and the readable copy is the sector.
TEST(ArchivalImages, ACopyOfASectorTakesNoRoomOfItsTrack) {
    TrackSet set;
    std::string reason;
    ASSERT_EQ(track_begin(&set, 0, 0, &reason), 0) << reason;
    uint8_t* data = nullptr;
    for (unsigned n = 1; n <= 36; n++) {
        ASSERT_EQ(track_add_sector(&set, n, 512, n == 7 ? FAT_DATA_ERROR : 0, &data, &reason), 0) << reason;
        std::memset(data, n == 7 ? 0 : int(n), 512);
    }
    ASSERT_EQ(track_add_sector(&set, 7, 512, 0, &data, &reason), 0) << reason;
    std::memset(data, 7, 512);
    EXPECT_NE(track_add_sector(&set, 37, 512, 0, &data, &reason), 0);
    EXPECT_EQ(reason, "cylinder 0 head 0: sector 37: more sectors than a track holds");

    SectorImage image;
    ASSERT_EQ(tracks_to_image(set, &image, &reason), 0) << reason;
    ASSERT_EQ(image.bytes.size(), 36u * 512);
    EXPECT_TRUE(image.bad.empty());
    for (unsigned n = 1; n <= 36; n++) EXPECT_EQ(image.bytes[(n - 1) * 512], n) << n;
}

TEST(ArchivalImages, DamageIsNamedByFormatTrackAndReason) {
    std::string imd = imagedisk_of({});
    std::string td0 = teledisk_of({});
    std::string bad_header_crc = td0;
    bad_header_crc[4] ^= 1;
    std::string bad_comment = teledisk_of({}, "a comment");
    bad_comment[16] ^= 1;
    std::string bad_encoding = td0;
    bad_encoding[12 + 4 + 6 + 2] = 3;  // the first sector's encoding
    struct {
        const char* what;
        std::string file;
        const char* reason;
    } cases[] = {
        {"ImageDisk: a sector left out", imagedisk_of({{1, 1, 3, LEFT_OUT}}),
         "ImageDisk: cylinder 1 head 1: sector 3 missing"},
        {"ImageDisk: head 2", imagedisk_of({{1, 0, 0, HEAD_TWO}}), "ImageDisk: cylinder 1 head 2: more than 2 heads"},
        {"ImageDisk: cylinder 86", imagedisk_of({{2, 1, 0, CYLINDER_86}}),
         "ImageDisk: cylinder 86 head 1: more than 86 cylinders"},
        {"ImageDisk: size code 7", imagedisk_of({{0, 1, 0, SIZE_CODE_7}}),
         "ImageDisk: cylinder 0 head 1: sector size code 7, not 0-6"},
        {"ImageDisk: 40 sectors of 512 bytes", imagedisk_of({{1, 0, 0, EXTRA_SECTORS}}),
         "ImageDisk: cylinder 1 head 0: sector 37: more sectors than a track holds"},
        {"ImageDisk: cut inside a sector", imd.substr(0, imd.size() - 100), "ImageDisk: cylinder 2 head 1: cut short"},
        {"ImageDisk: no header end", "IMD 1.18: the header goes on", "ImageDisk: the header has no end (cut short)"},
        {"TeleDisk: a sector left out", teledisk_of({{2, 1, 4, LEFT_OUT}}),
         "TeleDisk: cylinder 2 head 1: sector 4 missing"},
        {"TeleDisk: head 2", teledisk_of({{0, 1, 0, HEAD_TWO}}), "TeleDisk: cylinder 0 head 2: more than 2 heads"},
        {"TeleDisk: cylinder 86", teledisk_of({{1, 1, 0, CYLINDER_86}}),
         "TeleDisk: cylinder 86 head 1: more than 86 cylinders"},
        {"TeleDisk: size code 7", teledisk_of({{2, 0, 0, SIZE_CODE_7}}),
         "TeleDisk: cylinder 2 head 0: sector 1: sector size code 7, not 0-6"},
        {"TeleDisk: the header's CRC", bad_header_crc, "TeleDisk: the header's CRC is wrong"},
        {"TeleDisk: the comment's CRC", bad_comment, "TeleDisk: the comment's CRC is wrong"},
        {"TeleDisk: encoding 3", bad_encoding, "TeleDisk: cylinder 0 head 0: sector 1: data encoding 3, not 0-2"},
        {"TeleDisk: cut inside a track", td0.substr(0, td0.size() - 300), "TeleDisk: cylinder 2 head 1: cut short"},
        {"TeleDisk: no end of the tracks", td0.substr(0, td0.size() - 1),
         "TeleDisk: the track list has no end (cut short)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SectorImage image;
        std::string reason;
        EXPECT_EQ(read_image(c.file, &image, &reason), SECTOR_FORMAT_DAMAGED);
        EXPECT_EQ(reason, c.reason);
        EXPECT_TRUE(image.bytes.empty());
    }
}

}  // namespace
