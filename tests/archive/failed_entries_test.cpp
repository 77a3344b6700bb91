// Entries that fail: an output file that cannot be created, packed data that runs out
// before the size the header gives, a size the data does not reach. Each ends the
// extraction with failure and leaves no file under the entry's name. And Big5 names,
// whose second byte may be the code of '\', which are bare names all the same.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/archive/arj_fixture.h"

using namespace arj_fixture;

namespace {

struct Outcome {
    Extraction extraction;
    std::string dir;  // the install folder
};

// Extracts bytes into a fresh install folder, after prepare has set the folder up.
template <typename Prepare>
Outcome extract_into(const std::string& tag, const std::string& bytes, Prepare prepare) {
    Outcome run;
    std::string top = make_temp_dir(tag);
    write_file(top + "/in.arj", bytes);
    run.dir = top + "/c";
    fs::create_directories(run.dir);
    prepare(run.dir);
    run.extraction = extract(top + "/in.arj", run.dir);
    return run;
}

Outcome extract_into(const std::string& tag, const std::string& bytes) {
    return extract_into(tag, bytes, [](const std::string&) {});
}

// An arj-made archive of one file, with the original size in its entry header replaced
// (and the header's CRC made right again).
std::string with_claimed_size(const std::string& archive, uint32_t size) {
    size_t entry = 4 + get16(archive, 2) + 4 + 2;
    std::string basic = archive.substr(entry + 4, get16(archive, entry + 2));
    std::string claimed = basic.substr(0, 16);
    put32(claimed, size);
    claimed += basic.substr(20);
    size_t after = entry + 4 + basic.size() + 4 + 2;
    return archive.substr(0, entry) + header_block(claimed) + archive.substr(after);
}

// An entry the host disk does not take whole when its file is closed (its last bytes
// reach the disk then; here a file-size limit, with its signal ignored so that the
// write fails) is a failure, and its incomplete file is not left behind.
TEST(FailedEntries, AnEntryCutShortAtItsCloseFails) {
    std::string dir = make_temp_dir("close_src");
    write_file(dir + "/whole.bin", std::string(20000, 'w'));
    ASSERT_EQ(arj(dir, "a -m0 made.arj whole.bin"), 0);
    std::string out = make_temp_dir("close_out");
    Extraction run;
    // 16 blocks: 8 KB or 16 KB, as the shell counts them.
    run.status = run_with_file_size_limit(
        16, bin_path("extract_arj") + " --installer '" + dir + "/made.arj' '" + out + "'", &run.output);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("write failed"), std::string::npos) << run.output;
    EXPECT_TRUE(files_below(out).empty());
}

// A decoder that needs bits past its entry's packed data stops at once: a few dozen
// packed bytes that claim many megabytes end as a truncated entry, without the file.
TEST(FailedEntries, PackedDataShorterThanTheClaimedSizeIsTruncated) {
    for (const char* method : {"-m1", "-m4"}) {
        std::string dir = make_temp_dir("claimed_src");
        write_file(dir + "/small.txt", std::string(300, 'x') + "tail");
        ASSERT_EQ(arj(dir, std::string("a ") + method + " made.arj small.txt"), 0);
        std::string bomb = with_claimed_size(read_file(dir + "/made.arj"), 16 << 20);
        Outcome run = extract_into("claimed", bomb);
        EXPECT_EQ(run.extraction.status, 1) << method << run.extraction.output;
        EXPECT_NE(run.extraction.output.find("truncated entry"), std::string::npos)
            << method << run.extraction.output;
        EXPECT_TRUE(files_below(run.dir).empty()) << method;
    }
}

// The bytes written must be the size the header gives, whatever the method: a stored
// entry of 9 bytes that claims 2 GB fails, and its file is removed.
TEST(FailedEntries, StoredEntryShorterThanItsSizeFails) {
    Entry claims = stored("CLAIMS.BIN", "nine byte");
    claims.size = 0x7FFFFFFF;
    Outcome run = extract_into("stored_claim", archive_of({claims, stored("NEXT.TXT", "n")}));
    EXPECT_EQ(run.extraction.status, 1) << run.extraction.output;
    EXPECT_NE(run.extraction.output.find("size mismatch"), std::string::npos)
        << run.extraction.output;
    EXPECT_TRUE(files_below(run.dir).empty());
}

// An entry whose data does not verify is not left behind under its good name; the
// entries before it stay installed.
TEST(FailedEntries, AFailingEntryIsRemovedTheOnesBeforeItStay) {
    Entry wrong = stored("WRONG.TXT", "data");
    wrong.crc ^= 1;
    Outcome run = extract_into("wrong_removed", archive_of({stored("GOOD.TXT", "good"), wrong}));
    EXPECT_EQ(run.extraction.status, 1) << run.extraction.output;
    EXPECT_EQ(files_below(run.dir), (std::map<std::string, std::string>{{"GOOD.TXT", "good"}}));
}

// A supported entry whose file cannot be created ends the extraction with failure
// instead of being passed over; what stood in the way is left as it was.
TEST(FailedEntries, AnEntryThatCannotBeCreatedFails) {
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
    };
    std::vector<Case> cases = {
        {"a folder", [](const std::string& p) { fs::create_directories(p); }},
        {"a symbolic link", [](const std::string& p) { fs::create_symlink("/dev/null", p); }},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
    };
    // The superuser writes read-only files all the same.
    if (geteuid() != 0)
        cases.push_back({"a read-only file", [](const std::string& p) {
                             write_file(p, "mine");
                             fs::permissions(p, fs::perms::owner_read);
                         }});
    for (const Case& c : cases) {
        fs::file_type before = fs::file_type::none;
        Outcome run = extract_into("in_the_way", archive_of({stored("BLOCKED.TXT", "new")}),
                               [&](const std::string& dir) {
                                   c.make(dir + "/BLOCKED.TXT");
                                   before = fs::symlink_status(dir + "/BLOCKED.TXT").type();
                               });
        EXPECT_EQ(run.extraction.status, 1) << c.what << run.extraction.output;
        EXPECT_NE(run.extraction.output.find("cannot be created"), std::string::npos)
            << c.what << run.extraction.output;
        EXPECT_EQ(fs::symlink_status(run.dir + "/BLOCKED.TXT").type(), before) << c.what;
    }
}

// 功 (A5 5C) and 許 (B3 5C) end in the byte of '\'; the name is still a bare name and
// lands under its Big5 bytes, also after a directory part.
TEST(FailedEntries, Big5NamesWithTheByteOfABackslashAreBareNames) {
    Entry gong = stored("\xA5\x5C.TXT", "gong");
    Entry xu = stored("DIR\\\xB3\x5C\xB3\x5C.TXT", "xu");
    xu.name_start = 4;
    Outcome run = extract_into("big5_names", archive_of({gong, xu}));
    EXPECT_EQ(run.extraction.status, 0) << run.extraction.output;
    EXPECT_EQ(files_below(run.dir), (std::map<std::string, std::string>{
                                        {"\xA5\x5C.TXT", "gong"}, {"\xB3\x5C\xB3\x5C.TXT", "xu"}}));
}

}  // namespace
