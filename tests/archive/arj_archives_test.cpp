// Archives made by the real arj, extracted by extract_arj and compared byte for byte
// with the files packed into them.
#include <gtest/gtest.h>

#include <random>

#include "tests/archive/arj_fixture.h"

using namespace arj_fixture;

namespace {

struct Inputs {
    std::string dir;
    std::map<std::string, std::string> files;  // name as given to arj -> contents
};

// Real text and binaries, incompressible data and the sizes that matter: empty, one
// byte, exactly one window (26,624) and more than one buffer load (over 65,536).
Inputs make_inputs(const std::string& tag) {
    Inputs in;
    in.dir = make_temp_dir(tag);
    std::string licence = read_file("/usr/share/common-licenses/GPL-3");
    std::string binary = read_file(bin_path("extract_arj"));
    std::mt19937 random(7);
    std::string noise(70000, '\0');
    for (char& c : noise) c = char(random());
    std::string window_sized;
    while (window_sized.size() < 26624) window_sized += licence.substr(window_sized.size() % 5000, 700);
    window_sized.resize(26624);
    in.files = {{"licence.txt", licence},      {"program.bin", binary.substr(0, 150000)},
                {"noise.bin", noise},          {"window.txt", window_sized},
                {"empty.txt", ""},             {"one.txt", "x"}};
    for (const auto& [name, data] : in.files) write_file(in.dir + "/" + name, data);
    return in;
}

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(uint8_t(c)));
    return s;
}

// Every method, including the best compression (-jm), packs and extracts the same
// files; the archive is larger than one 64 KB load, so headers and codes straddle
// loads.
TEST(ArjArchives, EveryMethodExtractsTheFilesExactly) {
    Inputs in = make_inputs("arj_methods");
    struct Case { const char* switches; int method; };
    const Case cases[] = {{"-m0", 0}, {"-m1", 1}, {"-m2", 2}, {"-m3", 3}, {"-m4", 4}, {"-jm", 1}};
    for (const Case& c : cases) {
        std::string archive = in.dir + "/test.arj";
        std::filesystem::remove(archive);
        ASSERT_EQ(arj(in.dir, std::string("a ") + c.switches +
                                  " test.arj licence.txt program.bin noise.bin window.txt "
                                  "empty.txt one.txt"), 0);
        EXPECT_GT(read_file(archive).size(), 65536u) << c.switches;
        std::string out = make_temp_dir(std::string("arj_methods_out") + std::to_string(c.method));
        Extraction run = extract(archive, out);
        EXPECT_EQ(run.status, 0) << c.switches << "\n" << run.output;
        EXPECT_NE(run.output.find("licence.txt  method " + std::to_string(c.method)),
                  std::string::npos) << run.output;
        std::map<std::string, std::string> expected;
        for (const auto& [name, data] : in.files) expected[upper(name)] = data;
        EXPECT_EQ(files_below(out), expected) << c.switches;
    }
}

// Text mode: from MS-DOS (-2d, host system 0) a text entry is written byte for byte;
// from the default host system every byte loses bit 7. Line ends never change.
TEST(ArjArchives, TextEntriesKeepOrLoseBitSevenByHostSystem) {
    std::string dir = make_temp_dir("arj_text");
    const std::string text = "first line\r\nsecond \xE4\xB8\xAD line\nlast\xFF";
    std::string cleared = text;
    for (char& c : cleared) c = char(c & 0x7F);
    write_file(dir + "/notes.txt", text);
    struct Case { const char* switches; std::string expected; };
    const Case cases[] = {{"-t1 -2d", text}, {"-t1", cleared}, {"-t1 -m4", cleared}};
    for (const Case& c : cases) {
        std::filesystem::remove(dir + "/t.arj");
        ASSERT_EQ(arj(dir, std::string("a ") + c.switches + " t.arj notes.txt"), 0);
        std::string out = make_temp_dir("arj_text_out");
        Extraction run = extract(dir + "/t.arj", out);
        EXPECT_EQ(run.status, 0) << c.switches << "\n" << run.output;
        EXPECT_EQ(files_below(out), (std::map<std::string, std::string>{{"NOTES.TXT", c.expected}}))
            << c.switches;
    }
}

// Stored paths are dropped: files land under their bare names in the install folder
// (the later of two equal bare names wins), directory entries and garbled entries are
// passed over, and the extraction goes on. The tool's status 1 says a file was passed
// over; a folder entry loses nothing (no folder is made), so an archive of files and
// folders alone ends with 0.
TEST(ArjArchives, OnlyBareFileNamesLand) {
    std::string dir = make_temp_dir("arj_paths");
    std::filesystem::create_directories(dir + "/sub/a");
    std::filesystem::create_directories(dir + "/sub/b");
    write_file(dir + "/sub/a/note.txt", "from a\n");
    write_file(dir + "/sub/b/note.txt", "from b\n");
    write_file(dir + "/top.txt", "top\n");
    write_file(dir + "/secret.txt", "garbled\n");
    ASSERT_EQ(arj(dir, "a -a1 -r folders.arj sub"), 0);
    ASSERT_EQ(arj(dir, "a -gpassword t.arj secret.txt"), 0);
    ASSERT_EQ(arj(dir, "a t.arj sub/a/note.txt sub/b/note.txt top.txt"), 0);
    ASSERT_EQ(arj(dir, "a -a1 -r t.arj sub"), 0);

    std::string out = make_temp_dir("arj_folders_out");
    Extraction run = extract(dir + "/folders.arj", out);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("sub/a  method 0  0 bytes  folder, none made"), std::string::npos)
        << run.output;
    EXPECT_EQ(files_below(out).size(), 1u);
    EXPECT_TRUE(file_exists(out + "/NOTE.TXT")) << run.output;

    out = make_temp_dir("arj_paths_out");
    run = extract(dir + "/t.arj", out);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("secret.txt  method 1  8 bytes  passed over: password-protected"),
              std::string::npos) << run.output;
    std::map<std::string, std::string> files = files_below(out);
    EXPECT_EQ(files, (std::map<std::string, std::string>{{"NOTE.TXT", "from b\n"},
                                                         {"TOP.TXT", "top\n"}}));
}

}  // namespace
