// Damaged and unusual archives: every damage ends the extraction with failure and
// writes nothing outside the install folder; what is merely unusual is handled.
#include <gtest/gtest.h>

#include "tests/archive/arj_fixture.h"

using namespace arj_fixture;

namespace {

struct Made {
    std::string dir;
    std::string archive;   // bytes of an arj-made archive of two text files
    size_t entry;          // offset of the first entry's header
    size_t data;           // offset of its packed data
    uint32_t packed;       // its packed size
};

Made make_archive(const std::string& tag, const char* method) {
    Made m;
    m.dir = make_temp_dir(tag);
    std::string licence = read_file("/usr/share/common-licenses/GPL-3");
    write_file(m.dir + "/licence.txt", licence);
    write_file(m.dir + "/short.txt", licence.substr(0, 3000));
    EXPECT_EQ(arj(m.dir, std::string("a ") + method + " made.arj licence.txt short.txt"), 0);
    m.archive = read_file(m.dir + "/made.arj");
    m.entry = 4 + get16(m.archive, 2) + 4 + 2;
    uint32_t size = get16(m.archive, m.entry + 2);
    m.packed = get32(m.archive, m.entry + 4 + 12);
    m.data = m.entry + 4 + size + 4 + 2;
    return m;
}

// Extracts bytes as an archive in its own folder; the folder must afterwards hold
// nothing but the archive and the install folder below it.
Extraction extract_alone(const std::string& tag, const std::string& bytes,
                         std::map<std::string, std::string>* installed = nullptr) {
    std::string dir = make_temp_dir(tag);
    write_file(dir + "/in.arj", bytes);
    std::filesystem::create_directories(dir + "/c");
    Extraction run = extract(dir + "/in.arj", dir + "/c");
    for (const auto& [path, data] : files_below(dir))
        EXPECT_TRUE(path == "in.arj" || path == "c" || path.rfind("c/", 0) == 0) << path;
    if (installed) *installed = files_below(dir + "/c");
    return run;
}

std::string flipped(std::string s, size_t at) {
    s[at] = char(s[at] ^ 0x55);
    return s;
}

TEST(DamagedArchive, EveryDamageEndsWithFailure) {
    for (const char* method : {"-m1", "-m4"}) {
        Made m = make_archive("damaged_src", method);
        ASSERT_EQ(extract_alone("damaged_intact", m.archive).status, 0) << method;
        struct Case { const char* what; std::string bytes; const char* reason; };
        const Case cases[] = {
            {"packed data", flipped(m.archive, m.data + m.packed / 2), nullptr},
            {"last packed byte", flipped(m.archive, m.data + m.packed - 1), nullptr},
            {"entry header", flipped(m.archive, m.entry + 20), "header crc mismatch"},
            {"main header", flipped(m.archive, 10), "no main header"},
            {"cut in packed data", m.archive.substr(0, m.data + m.packed / 2), "truncated archive"},
            {"cut in a header", m.archive.substr(0, m.entry + 20), "truncated archive"},
            {"no end header", m.archive.substr(0, m.archive.size() - 4), "truncated archive"},
            {"empty file", "", "truncated archive"},
        };
        for (const Case& c : cases) {
            Extraction run = extract_alone("damaged_copy", c.bytes);
            EXPECT_EQ(run.status, 1) << method << " " << c.what << "\n" << run.output;
            EXPECT_NE(run.output.find("damaged archive: "), std::string::npos) << run.output;
            if (c.reason) {
                EXPECT_NE(run.output.find(c.reason), std::string::npos) << c.what << run.output;
            }
        }
    }
}

// A flipped bit in the code tables at the start of a method-1 block is refused as a
// table, or yields data whose CRC does not match; it never passes.
TEST(DamagedArchive, DamagedTablesNeverPass) {
    Made m = make_archive("damaged_tables", "-m1");
    int refused_as_table = 0;
    for (size_t at = 2; at < 40; at++) {
        Extraction run = extract_alone("damaged_table", flipped(m.archive, m.data + at));
        EXPECT_EQ(run.status, 1) << "byte " << at << "\n" << run.output;
        if (run.output.find("bad table") != std::string::npos) refused_as_table++;
    }
    EXPECT_GT(refused_as_table, 0);
}

// Bytes after an entry's packed data that its decoder does not take (counted in its
// packed size) are passed over: the next header is read where it begins.
TEST(DamagedArchive, PaddingAfterPackedDataIsPassedOver) {
    for (const char* method : {"-m1", "-m4"}) {
        Made m = make_archive("padding_src", method);
        std::string basic = m.archive.substr(m.entry + 4, get16(m.archive, m.entry + 2));
        std::string bumped = basic.substr(0, 12);
        put32(bumped, m.packed + 7);
        bumped += basic.substr(16);
        std::string padded = m.archive.substr(0, m.entry) + header_block(bumped) +
                             m.archive.substr(m.data, m.packed) + "PADDING" +
                             m.archive.substr(m.data + m.packed);
        std::map<std::string, std::string> installed;
        Extraction run = extract_alone("padding", padded, &installed);
        EXPECT_EQ(run.status, 0) << method << "\n" << run.output;
        std::string licence = read_file(m.dir + "/licence.txt");
        EXPECT_EQ(installed, (std::map<std::string, std::string>{
                                 {"LICENCE.TXT", licence}, {"SHORT.TXT", licence.substr(0, 3000)}}));
    }
}

// Only a bare DOS file name is created; any other name is passed over like an entry
// that cannot be created, and the entries after it extract normally.
TEST(DamagedArchive, NamesThatAreNotBareFileNamesArePassedOver) {
    struct Case { std::string name; uint16_t name_start; };
    const Case cases[] = {
        {"..", 0}, {".", 0}, {"", 0}, {"C:EVIL.TXT", 0}, {"..\\EVIL.TXT", 0},
        {"../EVIL.TXT", 0}, {"DIR\\..\\..\\EVIL.TXT", 4}, {"\\EVIL.TXT", 0},
        {"SHORT", 9}, {"DIR/", 4},
    };
    for (const Case& c : cases) {
        Entry bad = stored(c.name, "evil");
        bad.name_start = c.name_start;
        std::map<std::string, std::string> installed;
        Extraction run = extract_alone("bad_name", archive_of({bad, stored("GOOD.TXT", "good")}),
                                       &installed);
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.output;  // passed over: not all extracted
        EXPECT_EQ(installed, (std::map<std::string, std::string>{{"GOOD.TXT", "good"}})) << c.name;
        EXPECT_NE(run.output.find("passed over"), std::string::npos) << run.output;
    }
}

// Entries this extractor does not handle are passed over; the next one extracts. A method-4 entry is refused only when written by archiver version 1.
TEST(DamagedArchive, UnsupportedEntriesArePassedOver) {
    Entry newer = stored("NEWER.BIN", "n");
    newer.needed = 4;
    Entry method5 = stored("METHOD5.BIN", "5");
    method5.method = 5;
    Entry kind3 = stored("KIND3.BIN", "3");
    kind3.kind = 3;
    Entry garbled = stored("GARBLED.BIN", "g");
    garbled.flags = 0x01;
    Entry old4 = stored("OLD4.BIN", "");
    old4.method = 4;
    old4.made_by = 1;
    Entry new4 = old4;
    new4.name = "NEW4.BIN";
    new4.made_by = 2;
    std::map<std::string, std::string> installed;
    Extraction run = extract_alone(
        "unsupported",
        archive_of({newer, method5, kind3, garbled, old4, new4, stored("LAST.BIN", "last")}),
        &installed);
    EXPECT_EQ(run.status, 1) << run.output;  // passed over: not all extracted
    EXPECT_EQ(installed, (std::map<std::string, std::string>{{"NEW4.BIN", ""}, {"LAST.BIN", "last"}}));
}

// Header rules: garbage before the main header is passed over; a main header must be
// of the main header's type (else the first entry would be taken for it); header sizes
// run from 30 to 2600 bytes; extended headers are passed over; names from another
// system lose bit 7.
TEST(DamagedArchive, HeaderRules) {
    std::string good = archive_of({stored("A.TXT", "a")});
    std::map<std::string, std::string> installed;
    EXPECT_EQ(extract_alone("garbage", std::string(1000, '\x60') + "\xEA\xFF\x7F" + good, &installed).status, 0);
    EXPECT_EQ(installed, (std::map<std::string, std::string>{{"A.TXT", "a"}}));

    // The main header damaged: the entry's header checks out, but is not a main header.
    std::string no_main = flipped(good, 8);
    EXPECT_EQ(extract_alone("no_main", no_main).status, 1);

    Entry sized = stored("S.TXT", "s");
    std::string basic = basic_header(sized);
    basic.resize(2600, '\0');  // a long comment
    std::string at_limit = main_header() + header_block(basic) + "s" + END_OF_ARCHIVE;
    EXPECT_EQ(extract_alone("size_2600", at_limit, &installed).status, 0);
    EXPECT_EQ(installed, (std::map<std::string, std::string>{{"S.TXT", "s"}}));
    basic.resize(2601, '\0');
    EXPECT_EQ(extract_alone("size_2601", main_header() + header_block(basic) + "s" + END_OF_ARCHIVE).status, 1);
    std::string short_header = basic_header(sized).substr(0, 29);
    EXPECT_EQ(extract_alone("size_29", main_header() + header_block(short_header) + END_OF_ARCHIVE).status, 1);

    std::string block = header_block(basic_header(stored("X.TXT", "x")));
    std::string extended = block.substr(0, block.size() - 2);
    put16(extended, 5);
    extended += "EXTRA";
    put32(extended, 0);  // not verified
    put16(extended, 0);
    EXPECT_EQ(extract_alone("extended", main_header() + extended + "x" + END_OF_ARCHIVE, &installed).status, 0);
    EXPECT_EQ(installed, (std::map<std::string, std::string>{{"X.TXT", "x"}}));

    Entry foreign = stored("\xC1\xC2.TXT", "f");
    foreign.host = 2;
    EXPECT_EQ(extract_alone("foreign_name", archive_of({foreign}), &installed).status, 0);
    EXPECT_EQ(installed, (std::map<std::string, std::string>{{"AB.TXT", "f"}}));
}

// Data that does not match the CRC in its header ends the extraction with failure.
TEST(DamagedArchive, EntryDataWithTheWrongCrcEndsWithFailure) {
    Entry wrong = stored("W.TXT", "data");
    wrong.crc ^= 1;
    Extraction run = extract_alone("wrong_crc", archive_of({wrong}));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("crc mismatch"), std::string::npos) << run.output;
}

}  // namespace
