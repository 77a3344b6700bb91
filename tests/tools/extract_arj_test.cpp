// extract_arj as an archiver: archives, volumes and disk sets made at test time by
// the real arj and by mkdisks; paths, dates, listing, testing, overwriting, unsafe
// names and unusable output folders.
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include "support/signal_run.h"
#include "tests/archive/arj_fixture.h"

#include <csignal>

using namespace arj_fixture;

namespace {

Extraction run_tool(const std::string& arguments) {
    Extraction run;
    run.status = run_command_output(bin_path("extract_arj") + " " + arguments, &run.output);
    return run;
}

bool has(const Extraction& run, const std::string& text) {
    return run.output.find(text) != std::string::npos;
}


time_t mtime_of(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mtime : -1;
}

// A tree with sub-folders, an empty folder, text and binary files.
struct Tree {
    std::string dir;
    std::map<std::string, std::string> files;  // path below tree/ -> contents
};

Tree make_tree(const std::string& tag) {
    Tree t;
    t.dir = make_temp_dir(tag);
    t.files = {{"tree/readme.txt", read_file("/usr/share/common-licenses/GPL-3").substr(0, 20000)},
               {"tree/levels/L1.DAT", noise(5000, 1)},
               {"tree/levels/deep/L2.DAT", std::string(30000, 'x') + "end"},
               {"tree/empty.bin", ""}};
    for (const auto& [path, data] : t.files) {
        fs::create_directories(fs::path(t.dir + "/" + path).parent_path());
        write_file(t.dir + "/" + path, data);
    }
    fs::create_directories(t.dir + "/tree/nothing");
    return t;
}

// Stored paths and folder entries (-r -a1) for every method, text mode included:
// the tree comes back as it was; -j puts every file into DIR by its bare name.
TEST(ExtractArj, StoredPathsAndFoldersForEveryMethod) {
    Tree t = make_tree("xarj_paths");
    for (const char* method : {"-m0", "-m1", "-m2", "-m3", "-m4", "-m1 -t1"}) {
        fs::remove(t.dir + "/t.arj");
        ASSERT_EQ(arj(t.dir, std::string("a -r -a1 ") + method + " t.arj tree"), 0);
        std::string out = make_temp_dir("xarj_paths_out");
        Extraction run = run_tool("-d '" + out + "' '" + t.dir + "/t.arj'");
        EXPECT_EQ(run.status, 0) << method << "\n" << run.output;
        std::map<std::string, std::string> expected = t.files;
        expected["tree"] = expected["tree/levels"] = expected["tree/levels/deep"] =
            expected["tree/nothing"] = "<dir>";
        EXPECT_EQ(files_below(out), expected) << method << "\n" << run.output;
    }
    std::string out = make_temp_dir("xarj_junk_out");
    Extraction run = run_tool("-j -q -d '" + out + "' '" + t.dir + "/t.arj'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(files_below(out).size(), 4u);
    EXPECT_EQ(read_file(out + "/L2.DAT"), t.files["tree/levels/deep/L2.DAT"]);
}

// A UTF-8 name from UNIX keeps its bytes, as arj x gives it back (the installer's rule
// of clearing bit 7 is the installer's alone).
TEST(ExtractArj, NamesFromUnixKeepTheirBytes) {
    std::string dir = make_temp_dir("xarj_utf8");
    fs::create_directories(dir + "/d\xC3\xBCr");
    write_file(dir + "/d\xC3\xBCr/gr\xC3\xBC\xC3\x9F" "e.txt", "hello");
    ASSERT_EQ(arj(dir, "a -r t.arj 'd\xC3\xBCr'"), 0);
    std::string ours = make_temp_dir("xarj_utf8_ours"), theirs = make_temp_dir("xarj_utf8_arj");
    Extraction run = run_tool("-d '" + ours + "' '" + dir + "/t.arj'");
    EXPECT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run_command("cd '" + theirs + "' && arj x '" + dir + "/t.arj' -i -y >/dev/null 2>&1"), 0);
    EXPECT_EQ(files_below(ours), files_below(theirs));
    EXPECT_EQ(files_below(ours).count("d\xC3\xBCr/gr\xC3\xBC\xC3\x9F" "e.txt"), 1u) << run.output;
}

// The stored dates become the modification times, as arj x gives them: DOS dates as
// local time (-2d) across both DST changes and at the 1980 edge, UNIX times from the
// default host; folders keep theirs after their files were written. One exception:
// for the last seconds before the spring change arj x gives an hour earlier than the
// time stored (and than the file had); there the file's own time is expected.
TEST(ExtractArj, StoredDatesAsArjGivesThem) {
    std::string dir = make_temp_dir("xarj_dates");
    const char* stamps[] = {"1980-01-01 00:00:00", "1979-06-01 12:00:00", "2024-03-31 01:59:58",
                            "2024-03-31 03:00:00", "2024-10-27 02:30:00", "2024-07-15 13:14:16",
                            "2107-12-31 23:59:58"};
    fs::create_directories(dir + "/in/sub");
    std::string names;
    for (size_t i = 0; i < std::size(stamps); i++) {
        std::string name = "in/f" + std::to_string(i) + ".txt";
        write_file(dir + "/" + name, "file " + std::to_string(i));
        ASSERT_EQ(run_command("TZ=Europe/Berlin touch -d '" + std::string(stamps[i]) + "' '" +
                              dir + "/" + name + "'"), 0);
    }
    write_file(dir + "/in/sub/x.txt", "x");
    ASSERT_EQ(run_command("TZ=Europe/Berlin touch -d '2001-02-03 04:05:06' '" + dir + "/in/sub'"), 0);
    for (const char* host : {"-2d", ""}) {
        fs::remove(dir + "/t.arj");
        ASSERT_EQ(run_command("cd '" + dir + "' && TZ=Europe/Berlin arj a -r -a1 " + host +
                              " t.arj in -i -y >/dev/null 2>&1"), 0);
        std::string ours = make_temp_dir("xarj_dates_ours"), theirs = make_temp_dir("xarj_dates_arj");
        ASSERT_EQ(run_command("TZ=Europe/Berlin " + bin_path("extract_arj") + " -q -d '" + ours +
                              "' '" + dir + "/t.arj'"), 0) << host;
        ASSERT_EQ(run_command("cd '" + theirs + "' && TZ=Europe/Berlin arj x '" + dir +
                              "/t.arj' -i -y >/dev/null 2>&1"), 0);
        int compared = 0;
        for (const auto& entry : fs::recursive_directory_iterator(theirs)) {
            std::string rel = fs::relative(entry.path(), theirs).string();
            bool arj_off = *host && rel == "in/f2.txt";
            EXPECT_EQ(mtime_of(ours + "/" + rel),
                      mtime_of(arj_off ? dir + "/" + rel : entry.path().string()))
                << host << " " << rel;
            compared++;
        }
        EXPECT_EQ(compared, int(std::size(stamps)) + 3) << host;
    }
}

// -l shows every header as stored: size, packed size, method, CRC-32 and name, and a
// total; -t decodes every entry; neither writes anything.
TEST(ExtractArj, ListShowsTheStoredHeadersAndTestVerifies) {
    Tree t = make_tree("xarj_list");
    ASSERT_EQ(arj(t.dir, "a -r -m1 t.arj tree"), 0);
    std::string archive = read_file(t.dir + "/t.arj");
    // Run with an empty output folder, where a write would show.
    std::string empty = make_temp_dir("xarj_list_out");
    Extraction list = run_tool("-l -d '" + empty + "' '" + t.dir + "/t.arj'");
    EXPECT_EQ(list.status, 0) << list.output;
    size_t at = 4 + get16(archive, 2) + 4 + 2;  // first entry header
    uint64_t total = 0;
    int entries = 0;
    while (get16(archive, at + 2) != 0) {
        uint32_t size = get16(archive, at + 2);
        std::string h = archive.substr(at + 4, size);
        char line[200];
        std::snprintf(line, sizeof line, "%10u %10u", get32(h, 16), get32(h, 12));
        char crc[16];
        std::snprintf(crc, sizeof crc, "%08x  ", get32(h, 20));
        std::string name = h.substr(uint8_t(h[0])).c_str();
        EXPECT_TRUE(has(list, std::string(line)) && has(list, crc + name)) << name << "\n" << list.output;
        total += get32(h, 16);
        entries++;
        at += 4 + size + 4 + 2 + get32(h, 12);
    }
    EXPECT_EQ(entries, 4);
    EXPECT_TRUE(has(list, std::to_string(total))) << list.output;
    EXPECT_TRUE(has(list, "4 entries")) << list.output;
    Extraction test = run_tool("-t -d '" + empty + "' '" + t.dir + "/t.arj'");
    EXPECT_EQ(test.status, 0) << test.output;
    EXPECT_TRUE(has(test, "L2.DAT  method 1  30003 bytes  verified")) << test.output;
    EXPECT_EQ(files_below(t.dir).count("readme.txt"), 0u);
    EXPECT_TRUE(fs::is_empty(empty));
}

// t.arj in dir, of a.txt (the licence, method 1) and b.txt ("second entry\n"), and
// flipped.arj, the same with a byte in the middle of a.txt's packed data changed.
// Where a.txt's packed data begins in the archive; *packed, its size.
size_t make_damaged_copy(const std::string& dir, uint32_t* packed) {
    write_file(dir + "/a.txt", read_file("/usr/share/common-licenses/GPL-3"));
    write_file(dir + "/b.txt", "second entry\n");
    EXPECT_EQ(arj(dir, "a -m1 t.arj a.txt b.txt"), 0);
    std::string archive = read_file(dir + "/t.arj");
    size_t entry = 4 + get16(archive, 2) + 4 + 2;
    size_t data = entry + 4 + get16(archive, entry + 2) + 4 + 2;
    *packed = get32(archive, entry + 4 + 12);
    archive[data + *packed / 2] = char(archive[data + *packed / 2] ^ 0x55);
    write_file(dir + "/flipped.arj", archive);
    return data;
}

// Damaged copies: -t names the damaged entry and goes on with the next one; a cut
// archive is told as damaged; status 3. Extraction leaves no file of a damaged entry.
TEST(ExtractArj, DamagedCopiesAreFoundAndLeaveNothing) {
    std::string dir = make_temp_dir("xarj_damaged");
    uint32_t packed = 0;
    size_t data = make_damaged_copy(dir, &packed);
    write_file(dir + "/cut.arj", read_file(dir + "/t.arj").substr(0, data + packed / 2));

    Extraction test = run_tool("-t '" + dir + "/flipped.arj'");
    EXPECT_EQ(test.status, 3) << test.output;
    EXPECT_TRUE(has(test, "a.txt  method 1") && has(test, "damaged: ")) << test.output;
    EXPECT_TRUE(has(test, "b.txt  method 0  13 bytes  verified")) << test.output;
    std::string out = make_temp_dir("xarj_damaged_out");
    Extraction run = run_tool("-d '" + out + "' '" + dir + "/flipped.arj'");
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_EQ(files_below(out), (std::map<std::string, std::string>{{"b.txt", "second entry\n"}}));

    Extraction cut = run_tool("-t '" + dir + "/cut.arj'");
    EXPECT_EQ(cut.status, 3) << cut.output;
    EXPECT_TRUE(has(cut, "damaged archive: truncated archive")) << cut.output;
    out = make_temp_dir("xarj_cut_out");
    EXPECT_EQ(run_tool("-d '" + out + "' '" + dir + "/cut.arj'").status, 3);
    EXPECT_TRUE(files_below(out).empty());
}

// The words after the archive are names of entries, never more inputs: another
// archive named there is a name that matches nothing. Nothing is extracted then, and
// -t still tests the archive's entries and tells the name; the damaged archive makes
// the status 3.
TEST(ExtractArj, WordsAfterTheArchiveAreNamesNotInputs) {
    std::string dir = make_temp_dir("xarj_after_damaged");
    std::string licence = read_file("/usr/share/common-licenses/GPL-3");
    write_file(dir + "/a.txt", licence);
    write_file(dir + "/b.txt", "second entry\n");
    ASSERT_EQ(arj(dir, "a -m1 t.arj a.txt b.txt"), 0);
    std::string archive = read_file(dir + "/t.arj");
    write_file(dir + "/cut.arj", archive.substr(0, archive.size() / 2));
    std::string inputs = " '" + dir + "/cut.arj' '" + dir + "/t.arj'";

    Extraction test = run_tool("-t" + inputs);
    EXPECT_EQ(test.status, 3) << test.output;
    EXPECT_TRUE(has(test, "damaged archive: truncated archive")) << test.output;
    EXPECT_TRUE(has(test, "no entry matches " + dir + "/t.arj")) << test.output;
    EXPECT_FALSE(has(test, "b.txt")) << test.output;
    std::string out = make_temp_dir("xarj_after_damaged_out");
    Extraction run = run_tool("-o -d '" + out + "'" + inputs);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(files_below(out).empty()) << run.output;
}

// A file is written in large gathered writes. One the host does not take whole (here
// past a file-size limit, with its signal ignored so that the write fails) is reported
// with the host's reason, whether the failing write comes while the entry is decoded
// or after its last byte, and nothing of it is left; the files that fit are
// extracted. A write failure is status 4.
TEST(ExtractArj, FilesNotWrittenWholeLeaveNothing) {
    struct Case { const char* name; size_t size; const char* outcome; };
    const Case cases[] = {
        {"small.bin", 20000, "extracted"},
        {"mid.bin", 150000, "not written: file too large"},  // gathered whole, refused at the end
        {"big.bin", 700000, "not written: file too large"},  // refused while being decoded
    };
    std::string dir = make_temp_dir("xarj_limit");
    std::string names;
    for (const Case& c : cases) {
        write_file(dir + "/" + c.name, noise(c.size, unsigned(c.size)));
        names += std::string(" ") + c.name;
    }
    ASSERT_EQ(arj(dir, "a -m0 t.arj" + names), 0);
    std::string out = make_temp_dir("xarj_limit_out");
    // 100 blocks: 50 KB or 100 KB, as the shell counts them.
    Extraction run;
    run.status = run_with_file_size_limit(
        100, bin_path("extract_arj") + " -d '" + out + "' '" + dir + "/t.arj'", &run.output);
    EXPECT_EQ(run.status, 4) << run.output;
    for (const Case& c : cases)
        EXPECT_TRUE(has(run, std::string(c.name) + "  method 0  " + std::to_string(c.size) +
                                 " bytes  " + c.outcome))
            << run.output;
    EXPECT_EQ(files_below(out),
              (std::map<std::string, std::string>{{"small.bin", noise(20000, 20000)}}));
}

// A signal in the middle of a large entry: the tool removes its temporary file, leaves
// nothing else and ends as shells expect of the signal. The signal is sent as soon as the
// temporary file is there.
TEST(ExtractArj, SignalsRemoveThePartFile) {
    std::string dir = make_temp_dir("xarj_signal");
    ASSERT_TRUE(write_file(dir + "/R2.BIN", noise(40000000, 9)));
    ASSERT_EQ(arj(dir, "a -m0 t.arj R2.BIN"), 0);
    const struct { int signal_number; int status; } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const auto& c : cases) {
        SCOPED_TRACE(strsignal(c.signal_number));
        std::string out = make_temp_dir("xarj_signal_out"), run_dir = make_temp_dir("xarj_signal_run");
        auto part_file_there = [&] {
            for (const auto& entry : fs::directory_iterator(out))
                if (entry.path().filename().string().rfind(".R2.BIN.part", 0) == 0) return true;
            return false;
        };
        SignalledRun run = run_until_signalled({bin_path("extract_arj"), "-d", out, dir + "/t.arj"}, run_dir,
                                               c.signal_number, part_file_there);
        ASSERT_TRUE(run.caught) << "the run ended first, status " << run.status;
        EXPECT_EQ(run.status, c.status) << read_file(run_dir + "/output.txt");
        EXPECT_TRUE(fs::is_empty(out)) << files_below(out).size() << " files left";
    }
}

// Entries decoded side by side each have a temporary file; a signal while several are
// being written removes every one of them.
TEST(ExtractArj, SignalsRemoveEveryWorkersPartFile) {
    std::string dir = make_temp_dir("xarj_signal_threads");
    for (int i = 1; i <= 4; i++)
        ASSERT_TRUE(write_file(dir + "/R" + std::to_string(i) + ".BIN", noise(25000000, uint32_t(i))));
    ASSERT_EQ(arj(dir, "a -m0 t.arj R1.BIN R2.BIN R3.BIN R4.BIN"), 0);
    std::string out = make_temp_dir("xarj_signal_threads_out"), run_dir = make_temp_dir("xarj_signal_threads_run");
    auto part_files_there = [&] {
        int parts = 0;
        for (const auto& entry : fs::directory_iterator(out))
            if (entry.path().filename().string().find(".part") != std::string::npos) parts++;
        return parts >= 2;
    };
    SignalledRun run = run_until_signalled({bin_path("extract_arj"), "-T", "4", "-d", out, dir + "/t.arj"},
                                           run_dir, SIGTERM, part_files_there);
    ASSERT_TRUE(run.caught) << "the run ended first, status " << run.status;
    EXPECT_EQ(run.status, 143) << read_file(run_dir + "/output.txt");
    EXPECT_TRUE(fs::is_empty(out)) << files_below(out).size() << " files left";
}

// Volumes made by arj -v are read in order and an entry split over them is joined;
// without its last volume it is not left behind, and the status is 3.
TEST(ExtractArj, VolumesAreJoined) {
    std::string dir = make_temp_dir("xarj_volumes");
    std::string big = noise(250000, 3), text = read_file("/usr/share/common-licenses/GPL-3");
    write_file(dir + "/big.bin", big);
    write_file(dir + "/text.txt", text);
    ASSERT_EQ(arj(dir, "a -v80k t.arj big.bin text.txt"), 0);
    ASSERT_TRUE(file_exists(dir + "/t.a03")) << "expected at least four volumes";
    std::string out = make_temp_dir("xarj_volumes_out");
    Extraction run = run_tool("-d '" + out + "' '" + dir + "/t.arj'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(files_below(out), (std::map<std::string, std::string>{{"big.bin", big}, {"text.txt", text}}));
    EXPECT_TRUE(has(run, "big.bin  method 0  250000 bytes  extracted")) << run.output;
    EXPECT_EQ(run_tool("-t -q '" + dir + "/t.arj'").status, 0);

    fs::rename(dir + "/t.a02", dir + "/away.a02");
    out = make_temp_dir("xarj_volumes_missing");
    run = run_tool("-d '" + out + "' '" + dir + "/t.arj'");
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_TRUE(files_below(out).empty()) << run.output;
}

// A disk set from mkdisks is read by its first disk: labels are checked and skipped.
// A disk whose label names another number ends the set there.
TEST(ExtractArj, DiskSetsByTheirFirstDisk) {
    Tree t = make_tree("xarj_disks");
    ASSERT_EQ(arj(t.dir, "a -r -a1 -m1 t.arj tree"), 0);
    fs::create_directories(t.dir + "/disks");
    ASSERT_EQ(run_command(bin_path("mkdisks") + " '" + t.dir + "/t.arj' '" + t.dir +
                          "/disks' --capacity 4000 >/dev/null"), 0);
    ASSERT_TRUE(file_exists(t.dir + "/disks/Source.003"));
    std::string out = make_temp_dir("xarj_disks_out");
    Extraction run = run_tool("-q -d '" + out + "' '" + t.dir + "/disks/Source.001'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(files_below(out).size(), t.files.size() + 4);
    EXPECT_EQ(read_file(out + "/tree/readme.txt"), t.files["tree/readme.txt"]);
    EXPECT_EQ(run_tool("-t -q '" + t.dir + "/disks/Source.001'").status, 0);

    // The next disks are found by their names in any letter case, as the installer finds
    // them on a drive.
    fs::rename(t.dir + "/disks/Source.002", t.dir + "/disks/SOURCE.002");
    fs::rename(t.dir + "/disks/Source.003", t.dir + "/disks/source.003");
    EXPECT_EQ(run_tool("-t -q '" + t.dir + "/disks/Source.001'").status, 0);
    fs::rename(t.dir + "/disks/SOURCE.002", t.dir + "/disks/Source.002");
    fs::rename(t.dir + "/disks/source.003", t.dir + "/disks/Source.003");

    std::string disk2 = read_file(t.dir + "/disks/Source.002");
    disk2[14] = 5;
    write_file(t.dir + "/disks/Source.002", disk2);
    run = run_tool("-t '" + t.dir + "/disks/Source.001'");
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_TRUE(has(run, "Source.002: not disk 2 of the set")) << run.output;
}

// Floppy images from mkdisks --images are named in order, or by the first alone with
// the next ones beside it by number, and their Source.NNN files read as one set; an
// image out of order or missing is told.
TEST(ExtractArj, DiskImagesInOrder) {
    Tree t = make_tree("xarj_images");
    t.files["tree/levels/BIG.DAT"] = noise(1000000, 4);
    write_file(t.dir + "/tree/levels/BIG.DAT", t.files["tree/levels/BIG.DAT"]);
    ASSERT_EQ(arj(t.dir, "a -r -a1 -m1 t.arj tree"), 0);
    ASSERT_EQ(run_command(bin_path("mkdisks") + " '" + t.dir + "/t.arj' '" + t.dir +
                          "/img' --images --format 720 >/dev/null"), 0);
    std::string img = t.dir + "/img/";
    ASSERT_TRUE(file_exists(img + "disk2.img"));
    ASSERT_FALSE(file_exists(img + "disk3.img"));
    std::string both = "'" + img + "disk1.img' '" + img + "disk2.img'";
    std::string out = make_temp_dir("xarj_images_out");
    Extraction run = run_tool("-q -d '" + out + "' " + both);
    EXPECT_EQ(run.status, 0) << run.output;
    for (const auto& [path, data] : t.files) EXPECT_EQ(read_file(out + "/" + path), data) << path;
    const std::string verified = "BIG.DAT  method 0  1000000 bytes  verified";
    EXPECT_TRUE(has(run_tool("-t " + both), verified));
    fs::copy_file(img + "disk1.img", t.dir + "/alone1.img");

    struct Case { std::string inputs; int status; std::string told; };
    const Case cases[] = {
        {"'" + img + "disk2.img' '" + img + "disk1.img'", 3, "SOURCE.002: not disk 1 of the set"},
        {"'" + img + "disk1.img'", 0, verified},  // disk2.img found beside it
        {"'" + t.dir + "/alone1.img'", 3, "damaged archive: truncated archive"},
        {"'" + img + "disk1.img' '" + img + "disk1.img'", 3, "SOURCE.001: not disk 2 of the set"},
    };
    for (const Case& c : cases) {
        run = run_tool("-t " + c.inputs);
        EXPECT_EQ(run.status, c.status) << c.inputs << ": " << run.output;
        EXPECT_TRUE(has(run, c.told)) << c.inputs << ": " << run.output;
    }
}

// Existing files: -n (the default) leaves them and says so, -o replaces them; no
// temporary file is left either way.
TEST(ExtractArj, ExistingFilesAreKeptUnlessOverwritten) {
    std::string dir = make_temp_dir("xarj_existing");
    write_file(dir + "/a.txt", "new a");
    write_file(dir + "/b.txt", "new b");
    ASSERT_EQ(arj(dir, "a t.arj a.txt b.txt"), 0);
    std::string out = make_temp_dir("xarj_existing_out");
    write_file(out + "/a.txt", "old a");
    for (const char* flag : {"", "-n "}) {
        Extraction run = run_tool(std::string(flag) + "-d '" + out + "' '" + dir + "/t.arj'");
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_TRUE(has(run, "a.txt  method 0  5 bytes  passed over: exists, not overwritten"))
            << run.output;
        EXPECT_EQ(files_below(out), (std::map<std::string, std::string>{{"a.txt", "old a"},
                                                                        {"b.txt", "new b"}}));
    }
    Extraction run = run_tool("-o -d '" + out + "' '" + dir + "/t.arj'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(files_below(out), (std::map<std::string, std::string>{{"a.txt", "new a"},
                                                                    {"b.txt", "new b"}}));
}

// Unsafe names are passed over with a message, also with -j; a folder of the output
// that is a symbolic link is never followed; a garbled entry and chapter labels are
// passed over; the other entries extract and the status is 1.
TEST(ExtractArj, UnsafePathsLinksAndGarbledEntriesArePassedOver) {
    std::string dir = make_temp_dir("xarj_unsafe");
    std::string outside = make_temp_dir("xarj_unsafe_outside");
    const char* names[] = {"../EVIL.TXT", "\\EVIL.TXT", "/EVIL.TXT", "C:EVIL.TXT",
                           "DIR\\..\\..\\EVIL.TXT", "LINK\\EVIL.TXT", "..", ""};
    for (const char* name : names) {
        // The output two levels down in a folder of its own, so that a name that climbs
        // out of it lands where the test looks.
        std::string top = make_temp_dir("xarj_unsafe_top");
        std::string out = top + "/x/out";
        fs::create_directories(out);
        fs::create_directory_symlink(outside, out + "/LINK");
        write_file(dir + "/in.arj", archive_of({stored(name, "evil"), stored("DIR\\GOOD.TXT", "good")}));
        for (const char* junk : {"", "-j "}) {
            if (*junk && std::string(name) == "LINK\\EVIL.TXT") continue;  // bare name: safe
            Extraction run = run_tool(std::string(junk) + "-o -d '" + out + "' '" + dir + "/in.arj'");
            EXPECT_EQ(run.status, 1) << name << "\n" << run.output;
            EXPECT_TRUE(has(run, "passed over")) << run.output;
            EXPECT_EQ(read_file(out + (*junk ? "/GOOD.TXT" : "/DIR/GOOD.TXT")), "good") << name;
        }
        EXPECT_TRUE(fs::is_empty(outside)) << name;
        EXPECT_FALSE(file_exists(dir + "/EVIL.TXT")) << name;
        EXPECT_FALSE(file_exists(top + "/x/EVIL.TXT")) << name;
        EXPECT_FALSE(file_exists(top + "/EVIL.TXT")) << name;
        EXPECT_FALSE(file_exists("/EVIL.TXT")) << name;
    }
    ASSERT_EQ(arj(dir, "a -gsecret g.arj in.arj"), 0);
    write_file(dir + "/plain.txt", "plain");
    ASSERT_EQ(arj(dir, "a g.arj plain.txt"), 0);
    std::string out = make_temp_dir("xarj_garbled_out");
    Extraction run = run_tool("-d '" + out + "' '" + dir + "/g.arj'");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(has(run, "in.arj  method 1")) << run.output;
    EXPECT_TRUE(has(run, "passed over: password-protected")) << run.output;
    EXPECT_EQ(files_below(out), (std::map<std::string, std::string>{{"plain.txt", "plain"}}));
    // A chapter archive's chapter labels are no files.
    ASSERT_EQ(arj(dir, "ac c.arj plain.txt"), 0);
    out = make_temp_dir("xarj_chapter_out");
    run = run_tool("-d '" + out + "' '" + dir + "/c.arj'");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(has(run, "passed over: chapter")) << run.output;
    EXPECT_EQ(files_below(out), (std::map<std::string, std::string>{{"plain.txt", "plain"}}));
}

// An output folder that cannot be used at all (a file, or below one) is status 2
// before anything is read, as are usage errors; an input that cannot be opened is 3,
// with the host's reason, and makes no folder; --help is 0.
TEST(ExtractArj, UnusableFoldersInputsAndUsage) {
    std::string dir = make_temp_dir("xarj_usage");
    write_file(dir + "/a.txt", "a");
    ASSERT_EQ(arj(dir, "a t.arj a.txt"), 0);
    std::string archive = "'" + dir + "/t.arj'";
    struct Case { std::string arguments; int status; std::string says; };
    const Case cases[] = {
        {"-d '" + dir + "/a.txt' " + archive, 2, "not a folder"},
        {"-d '" + dir + "/a.txt/below' " + archive, 2, "cannot extract into"},
        {archive + " '" + dir + "/a.txt/below/'", 2, "cannot extract into"},
        {"'" + dir + "/none.arj'", 3, "cannot open " + dir + "/none.arj: No such file or directory"},
        {"-d '" + dir + "/not_for_none' '" + dir + "/none.arj'", 3, "cannot open"},
        {"-l", 2, "usage:"},
        {"-Z " + archive, 2, "unknown option"},
        {"--help", 0, "-l           list"},
    };
    for (const Case& c : cases) {
        Extraction run = run_tool(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_TRUE(has(run, c.says)) << c.arguments << "\n" << run.output;
    }
    EXPECT_FALSE(file_exists(dir + "/not_for_none"));
    // The older form: ARCHIVE DIR extracts into DIR.
    std::string out = make_temp_dir("xarj_usage_out");
    EXPECT_EQ(run_tool(archive + " '" + out + "'").status, 0);
    EXPECT_EQ(read_file(out + "/a.txt"), "a");
    if (geteuid() != 0) {  // the superuser may write into a read-only folder
        fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec);
        Extraction run = run_tool("-o -d '" + out + "' " + archive);
        EXPECT_EQ(run.status, 2) << run.output;
        fs::permissions(out, fs::perms::owner_all);
    }
}

// The output folder is made, with the folders above it, when it is not there: by -d
// and by a word after the archive that ends in '/'. -l and -t write nothing and make
// no folder.
TEST(ExtractArj, TheOutputFolderIsMadeWithItsParents) {
    std::string dir = make_temp_dir("xarj_made_folder");
    write_file(dir + "/a.txt", "a");
    ASSERT_EQ(arj(dir, "a t.arj a.txt"), 0);
    std::string archive = "'" + dir + "/t.arj'";
    struct Case { std::string arguments; std::string folder; };
    const Case cases[] = {
        {"-d '" + dir + "/new' " + archive, dir + "/new"},
        {"-d '" + dir + "/deep/er/new' " + archive, dir + "/deep/er/new"},
        {archive + " '" + dir + "/given/'", dir + "/given"},
        {archive + " '" + dir + "/given2/deeper/'", dir + "/given2/deeper"},
    };
    for (const Case& c : cases) {
        Extraction run = run_tool(c.arguments);
        EXPECT_EQ(run.status, 0) << c.arguments << "\n" << run.output;
        EXPECT_EQ(read_file(c.folder + "/a.txt"), "a") << c.arguments;
    }
    for (const char* mode : {"-l", "-t"}) {
        Extraction run = run_tool(std::string(mode) + " -d '" + dir + "/listed' " + archive);
        EXPECT_EQ(run.status, 0) << mode << "\n" << run.output;
        EXPECT_FALSE(file_exists(dir + "/listed")) << mode;
    }
}

// A FIFO is refused unopened, status 2, with what it is: as the input, and where the
// next volume, the next disk or the next image of a set would be; an entry split
// into that volume is then incomplete, status 3, where it is decoded. (Each run has
// a time limit: an open of a FIFO waits for a writer for ever.)
TEST(ExtractArj, FifosAreRefusedUnopened) {
    std::string dir = make_temp_dir("xarj_fifo");
    write_file(dir + "/big.bin", noise(30000, 7));
    ASSERT_EQ(arj(dir, "a -m0 -v10k v.arj big.bin"), 0);
    ASSERT_EQ(arj(dir, "a -m0 s.arj big.bin"), 0);
    ASSERT_EQ(run_command(bin_path("mkdisks") + " '" + dir + "/s.arj' '" + dir +
                          "/disks' --capacity 12000 >/dev/null"), 0);
    ASSERT_EQ(run_command(bin_path("mkdisks") + " '" + dir + "/s.arj' '" + dir +
                          "/img' --images >/dev/null"), 0);
    ASSERT_TRUE(file_exists(dir + "/disks/Source.002"));
    ASSERT_FALSE(file_exists(dir + "/img/disk2.img"));
    for (const char* fifo : {"p.img", "p.arj", "v.a01", "disks/Source.002", "img/disk2.img"}) {
        fs::remove(dir + "/" + fifo);
        ASSERT_EQ(mkfifo((dir + "/" + fifo).c_str(), 0600), 0) << fifo;
    }
    struct Case { const char* input; const char* fifo; int decoded_status; };
    const Case cases[] = {
        {"p.img", "p.img", 2}, {"p.arj", "p.arj", 2}, {"v.arj", "v.a01", 3},
        {"disks/Source.001", "disks/Source.002", 2}, {"img/disk1.img", "img/disk2.img", 2},
    };
    for (const Case& c : cases)
        for (const char* mode : {"-t", "-l", ""}) {
            std::string out = make_temp_dir("xarj_fifo_out");
            Extraction run;
            run.status = run_command_output("timeout 10 " + bin_path("extract_arj") + " " + mode +
                                                " -d '" + out + "' '" + dir + "/" + c.input + "'",
                                            &run.output);
            EXPECT_EQ(run.status, std::string(mode) == "-l" ? 2 : c.decoded_status)
                << c.input << " " << mode << "\n" << run.output;
            EXPECT_TRUE(has(run, std::string(c.fifo) + ": a FIFO, not a file or a block device"))
                << c.input << " " << mode << "\n" << run.output;
        }
    Extraction run;
    run.status = run_command_output("timeout 10 " + bin_path("extract_arj") + " --installer '" +
                                        dir + "/p.arj' '" + dir + "/installed'", &run.output);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_TRUE(has(run, "p.arj: a FIFO, not a file or a block device")) << run.output;
    EXPECT_FALSE(file_exists(dir + "/installed"));
}

// One run with standard output and standard error apart.
struct Piped {
    int status;
    std::string out, err;
};
Piped run_piped(const std::string& arguments) {
    std::string dir = make_temp_dir("xarj_piped_run");
    Piped p;
    p.status = run_command(bin_path("extract_arj") + " " + arguments + " >'" + dir + "/out' 2>'" +
                           dir + "/err'");
    p.out = read_file(dir + "/out");
    p.err = read_file(dir + "/err");
    return p;
}

// The per-entry listing is on standard output, every problem of an entry on standard
// error, and the status tells the worst that happened: 1 a file left alone, 3 a damaged
// entry, 4 a write failure (here -p into a full device), with the host's reason.
TEST(ExtractArj, ProblemsOnStandardErrorAndTheWorstStatus) {
    std::string dir = make_temp_dir("xarj_status");
    uint32_t packed = 0;
    make_damaged_copy(dir, &packed);
    std::string kept = make_temp_dir("xarj_status_kept");
    write_file(kept + "/b.txt", "kept");
    const std::string damaged = "a.txt  method 1  35149 bytes  damaged: ";
    const std::string left_alone = "b.txt  method 0  13 bytes  passed over: exists, not overwritten";
    struct Case { std::string arguments; int status; std::string out, err; };
    const Case cases[] = {
        {"-t '" + dir + "/t.arj'", 0, "b.txt  method 0  13 bytes  verified", ""},
        {"-t '" + dir + "/flipped.arj'", 3, "b.txt  method 0  13 bytes  verified", damaged},
        {"-d '" + kept + "' '" + dir + "/t.arj' b.txt", 1, "", left_alone},
        {"-d '" + kept + "' '" + dir + "/flipped.arj'", 3, "", left_alone},
    };
    for (const Case& c : cases) {
        Piped p = run_piped(c.arguments);
        EXPECT_EQ(p.status, c.status) << c.arguments << "\n" << p.out << p.err;
        EXPECT_NE(p.out.find(c.out), std::string::npos) << c.arguments << "\n" << p.out;
        EXPECT_NE(p.err.find(c.err), std::string::npos) << c.arguments << "\n" << p.err;
        EXPECT_EQ(p.out.find("damaged"), std::string::npos) << c.arguments << "\n" << p.out;
        EXPECT_EQ(p.out.find("passed over"), std::string::npos) << c.arguments << "\n" << p.out;
    }
    EXPECT_EQ(read_file(kept + "/b.txt"), "kept");

    std::string err = dir + "/full.err";
    int status = run_command(bin_path("extract_arj") + " -p '" + dir + "/t.arj' b.txt >/dev/full 2>'" +
                             err + "'");
    EXPECT_EQ(status, 4) << read_file(err);
    EXPECT_NE(read_file(err).find("b.txt  method 0  13 bytes  not written: no space left on device"),
              std::string::npos) << read_file(err);
}

// -p gives at most an entry's size: here the header promises 100 bytes less than the
// data decodes to, so the last match runs past the size; the bytes before it come, none
// after, and the entry is damaged.
TEST(ExtractArj, PipeNeverWritesPastTheEntrysSize) {
    std::string dir = make_temp_dir("xarj_pipe_size");
    std::string repeated(30000, 'x');
    write_file(dir + "/x.bin", repeated);
    ASSERT_EQ(arj(dir, "a -m1 t.arj x.bin"), 0);
    std::string archive = read_file(dir + "/t.arj");
    size_t entry = 4 + get16(archive, 2) + 4 + 2;
    size_t basic = entry + 4;
    std::string header = archive.substr(basic, get16(archive, entry + 2));
    std::string size;
    put32(size, 29900);
    header.replace(16, 4, size);
    std::string header_crc;
    put32(header_crc, crc_of(header));
    archive.replace(basic, header.size(), header);
    archive.replace(basic + header.size(), 4, header_crc);
    write_file(dir + "/short.arj", archive);
    Piped p = run_piped("-p '" + dir + "/short.arj'");
    EXPECT_EQ(p.status, 3) << p.err;
    EXPECT_EQ(p.out.size(), 29900u);
    EXPECT_TRUE(p.out == repeated.substr(0, 29900));
    EXPECT_NE(p.err.find("x.bin  method 1  29900 bytes  damaged: "), std::string::npos) << p.err;
}

// libarchive (and what it brings) is loaded only by an input that needs it: a packed
// image of a set loads it, a plain archive does not (the dynamic loader's own account
// of the files it opens, LD_DEBUG=files).
TEST(ExtractArj, LibarchiveLoadedOnlyForInputsThatNeedIt) {
    std::string dir = make_temp_dir("xarj_loaded");
    write_file(dir + "/a.txt", "the entry\n");
    ASSERT_EQ(arj(dir, "a -m1 t.arj a.txt"), 0);
    ASSERT_EQ(run_command(bin_path("mkdisks") + " '" + dir + "/t.arj' '" + dir + "/img' --images >/dev/null"), 0);
    ASSERT_EQ(run_command("gzip -k '" + dir + "/img/disk1.img'"), 0);
    struct Case { std::string input; bool loads; };
    const Case cases[] = {{dir + "/t.arj", false}, {dir + "/img/disk1.img.gz", true}};
    for (const Case& c : cases) {
        std::string output;
        int status = run_command_output("LD_DEBUG=files " + bin_path("extract_arj") + " -t '" + c.input + "'",
                                        &output);
        EXPECT_EQ(status, 0) << c.input << "\n" << output;
        EXPECT_EQ(output.find("file=libarchive") != std::string::npos, c.loads) << c.input << "\n" << output;
    }
}

// A test checks all that extraction checks: a volume copied over the one before it
// holds a continuation that does not join; -t, -p and extraction all pass the entry
// over with that reason, status 1.
TEST(ExtractArj, TestFindsASubstitutedVolume) {
    std::string dir = make_temp_dir("xarj_substituted");
    write_file(dir + "/big.bin", noise(30000, 8));
    ASSERT_EQ(arj(dir, "a -m0 -v10k v.arj big.bin"), 0);
    ASSERT_TRUE(file_exists(dir + "/v.a02"));
    ASSERT_EQ(run_tool("-t '" + dir + "/v.arj'").status, 0);
    fs::copy_file(dir + "/v.a02", dir + "/v.a01", fs::copy_options::overwrite_existing);
    for (const char* mode : {"-t", "-p", ""}) {
        std::string out = make_temp_dir("xarj_substituted_out");
        Piped piped = run_piped(std::string(mode) + " -d '" + out + "' '" + dir + "/v.arj'");
        // -p tells on standard error alone; the others say each entry on standard output.
        Extraction run = {piped.status, std::string(mode) == "-p" ? piped.err : piped.out + piped.err};
        EXPECT_EQ(run.status, 1) << mode << "\n" << run.output;
        EXPECT_TRUE(has(run, "big.bin  method 0")) << mode << "\n" << run.output;
        EXPECT_TRUE(has(run, "passed over: continued from a volume not read")) << mode << "\n" << run.output;
        EXPECT_FALSE(has(run, "verified")) << mode << "\n" << run.output;
        EXPECT_TRUE(files_below(out).empty()) << mode;
    }
}

// An entry passed over in its first volume (here garbled, and so are its parts in
// the next volumes) is told once, by -t and by extraction, also with -j.
TEST(ExtractArj, AnEntryPassedOverIsToldOnceOverItsVolumes) {
    std::string dir = make_temp_dir("xarj_split_refused");
    write_file(dir + "/big.bin", noise(30000, 10));
    ASSERT_EQ(arj(dir, "a -gsecret -m0 -v10k g.arj big.bin"), 0);
    ASSERT_TRUE(file_exists(dir + "/g.a02"));
    for (const char* mode : {"-t", "", "-j"}) {
        std::string out = make_temp_dir("xarj_split_refused_out");
        Extraction run = run_tool(std::string(mode) + " -d '" + out + "' '" + dir + "/g.arj'");
        EXPECT_EQ(run.status, 1) << mode << "\n" << run.output;
        size_t first = run.output.find("big.bin  method 0");
        EXPECT_NE(first, std::string::npos) << mode << "\n" << run.output;
        EXPECT_EQ(run.output.find("big.bin", first + 1), std::string::npos) << mode << "\n" << run.output;
        EXPECT_TRUE(has(run, "passed over: password-protected")) << mode << "\n" << run.output;
        EXPECT_TRUE(files_below(out).empty()) << mode;
    }
}

// --installer's status tells what the installer's extraction did: 1 when it passed
// any entry over (a name that is not bare, a newer version), 0 when it extracted all.
TEST(ExtractArj, InstallerStatusTellsEntriesPassedOver) {
    std::string dir = make_temp_dir("xarj_installer");
    write_file(dir + "/top.txt", "top");
    ASSERT_EQ(arj(dir, "a plain.arj top.txt"), 0);
    // The real arj always stores where the bare name starts; these two need headers
    // of their own.
    Entry newer = stored("NEWER.TXT", "newer");
    newer.needed = 11;
    write_file(dir + "/newer.arj", archive_of({newer, stored("TOP.TXT", "top")}));
    write_file(dir + "/path.arj", archive_of({stored("SUB\\DEEP.TXT", "deep"), stored("TOP.TXT", "top")}));
    struct Case { const char* archive; int status; const char* says; };
    const Case cases[] = {
        {"path.arj", 1, "SUB\\\\DEEP.TXT  method 0  4 bytes  passed over: not a bare file name"},
        {"newer.arj", 1, "NEWER.TXT  method 0  5 bytes  passed over: needs a newer version"},
        {"plain.arj", 0, "top.txt  method 0  3 bytes  extracted"},
    };
    for (const Case& c : cases) {
        std::string out = make_temp_dir("xarj_installer_out");
        Extraction run = extract(dir + "/" + c.archive, out);
        EXPECT_EQ(run.status, c.status) << c.archive << "\n" << run.output;
        EXPECT_TRUE(has(run, c.says)) << c.archive << "\n" << run.output;
        EXPECT_TRUE(file_exists(out + "/TOP.TXT") || file_exists(out + "/top.txt")) << c.archive;
    }
}

// Entries chosen by names and wildcards after the archive: the stored path, or the
// bare name for a name without '/', in either letter case; -x leaves entries out; a
// folder among the words is the output folder. A name that matches nothing is told,
// status 1, and then nothing is extracted. -l and -t take the same choice.
TEST(ExtractArj, EntriesChosenByName) {
    std::string dir = make_temp_dir("xarj_names");
    fs::create_directories(dir + "/in/sub");
    const std::map<std::string, std::string> files = {
        {"in/HELLO.TXT", "hello"}, {"in/ONE.TXT", "one"}, {"in/two.dat", "two"},
        {"in/sub/three.txt", "three"}, {"in/sub/four.bin", "four"}};
    for (const auto& [path, data] : files) write_file(dir + "/" + path, data);
    ASSERT_EQ(arj(dir, "a -r -m1 t.arj in"), 0);
    std::string archive = "'" + dir + "/t.arj'";
    struct Case { std::string names; int status; std::vector<std::string> extracted; const char* says; };
    const Case cases[] = {
        {"HELLO.TXT ONE.TXT", 0, {"in/HELLO.TXT", "in/ONE.TXT"}, ""},
        {"hello.txt", 0, {"in/HELLO.TXT"}, ""},
        {"'*.txt'", 0, {"in/HELLO.TXT", "in/ONE.TXT", "in/sub/three.txt"}, ""},
        {"'in/sub/*'", 0, {"in/sub/three.txt", "in/sub/four.bin"}, ""},
        {"'IN/*.TXT'", 0, {"in/HELLO.TXT", "in/ONE.TXT", "in/sub/three.txt"}, ""},
        {"'t?o.dat' three.txt", 0, {"in/two.dat", "in/sub/three.txt"}, ""},
        {"'sub/three.txt'", 1, {}, "no entry matches sub/three.txt"},
        {"'*' -x '*.txt' -x four.bin", 0, {"in/two.dat"}, ""},
        {"ONE.TXT nothing.txt", 1, {}, "no entry matches nothing.txt"},
    };
    for (const Case& c : cases) {
        std::string out = make_temp_dir("xarj_names_out");
        Extraction run = run_tool("-d '" + out + "' " + archive + " " + c.names);
        EXPECT_EQ(run.status, c.status) << c.names << "\n" << run.output;
        EXPECT_TRUE(has(run, c.says)) << c.names << "\n" << run.output;
        std::map<std::string, std::string> expected;
        for (const std::string& path : c.extracted) {
            expected[path] = files.at(path);
            for (size_t slash = path.rfind('/'); slash != std::string::npos; slash = path.rfind('/', slash - 1))
                expected[path.substr(0, slash)] = "<dir>";
        }
        EXPECT_EQ(files_below(out), expected) << c.names << "\n" << run.output;

        Extraction test = run_tool("-t " + archive + " " + c.names);
        EXPECT_EQ(test.status, c.status) << "-t " << c.names << "\n" << test.output;
        Extraction list = run_tool("-l " + archive + " " + c.names);
        EXPECT_EQ(list.status, c.status) << "-l " << c.names << "\n" << list.output;
        for (const auto& [path, data] : files) {
            (void)data;
            bool chosen = std::count(c.extracted.begin(), c.extracted.end(), path) != 0;
            if (c.status != 0) continue;  // -t and -l still read what matched
            std::string line = path + "  method ";
            EXPECT_EQ(has(test, line), chosen) << c.names << " " << path << "\n" << test.output;
            EXPECT_EQ(has(list, "  " + path + "\n"), chosen) << c.names << " " << path << "\n" << list.output;
        }
    }
    // An existing folder after the archive is the output folder, wherever it stands.
    std::string out = make_temp_dir("xarj_names_folder");
    Extraction run = run_tool(archive + " '" + out + "' ONE.TXT");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(files_below(out), (std::map<std::string, std::string>{{"in", "<dir>"}, {"in/ONE.TXT", "one"}}));
    run = run_tool("-d '" + out + "' " + archive + " '" + dir + "/'");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_TRUE(has(run, "two output folders")) << run.output;
    // A folder not there yet, written without its '/', is a name: nothing is made or
    // extracted, and the message says how to write the folder.
    run = run_tool(archive + " '" + dir + "/newdir'");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(has(run, "is written " + dir + "/newdir/ or given with -d")) << run.output;
    EXPECT_FALSE(file_exists(dir + "/newdir"));
}

// -p: the chosen entries' bytes, in the archive's order, and nothing else on standard
// output, across volumes too; an entry whose CRC-32 does not match gives its bytes,
// then the problem on standard error and status 3, never a byte past its size.
// Nothing is written to a folder.
TEST(ExtractArj, PipeGivesTheEntriesBytesAlone) {
    std::string dir = make_temp_dir("xarj_pipe");
    std::string licence = read_file("/usr/share/common-licenses/GPL-3"), big = noise(30000, 9);
    write_file(dir + "/a.txt", licence);
    write_file(dir + "/b.bin", big);
    write_file(dir + "/c.txt", "third\n");
    ASSERT_EQ(arj(dir, "a -m1 t.arj a.txt b.bin c.txt"), 0);
    ASSERT_EQ(arj(dir, "a -m0 -v10k v.arj b.bin c.txt"), 0);
    std::string empty = make_temp_dir("xarj_pipe_out");
    struct Case { std::string arguments; std::string bytes; };
    const Case cases[] = {
        {"'" + dir + "/t.arj'", licence + big + "third\n"},
        {"'" + dir + "/t.arj' c.txt a.txt", licence + "third\n"},
        {"'" + dir + "/t.arj' -x a.txt", big + "third\n"},
        {"'" + dir + "/v.arj'", big + "third\n"},
        {"-d '" + empty + "' '" + dir + "/v.arj' b.bin", big},
    };
    for (const Case& c : cases) {
        Piped p = run_piped("-p " + c.arguments);
        EXPECT_EQ(p.status, 0) << c.arguments << "\n" << p.err;
        EXPECT_TRUE(p.out == c.bytes) << c.arguments << ": " << p.out.size() << " bytes, not " << c.bytes.size();
        EXPECT_EQ(p.err, "") << c.arguments;
    }
    EXPECT_TRUE(fs::is_empty(empty));

    // The stored CRC-32 of a.txt changed: its bytes still come, then the problem.
    std::string archive = read_file(dir + "/t.arj");
    size_t entry = 4 + get16(archive, 2) + 4 + 2;
    size_t basic = entry + 4, crc_at = basic + 20;
    archive[crc_at] = char(archive[crc_at] ^ 1);
    std::string header = archive.substr(basic, get16(archive, entry + 2));
    std::string header_crc;
    put32(header_crc, crc_of(header));
    archive.replace(basic + header.size(), 4, header_crc);
    write_file(dir + "/bad.arj", archive);
    Piped p = run_piped("-p '" + dir + "/bad.arj' a.txt c.txt");
    EXPECT_EQ(p.status, 3) << p.err;
    EXPECT_TRUE(p.out == licence + "third\n") << p.out.size();
    EXPECT_TRUE(p.err.find("a.txt  method 1  ") != std::string::npos &&
                p.err.find("damaged: crc mismatch") != std::string::npos) << p.err;
}

// -t and -p decode entries side by side as extraction does, and give what one thread
// gives: the same bytes on standard output, the same lines on standard error, the
// same status. Four threads are asked for, so that workers run on a machine of any
// number of cores. The archive holds entries of every method, some larger than a worker
// holds for -p before its turn, and one damaged in its packed data.
TEST(ExtractArj, TestAndPipeOnThreadsGiveWhatOneThreadGives) {
    std::string dir = make_temp_dir("xarj_tp_threads");
    const std::string text = read_file("/usr/share/common-licenses/GPL-3");
    const std::string program = read_file("/usr/bin/ls");
    for (int m = 1; m <= 4; m++) {
        std::string big, small = "m" + std::to_string(m) + ".txt", large = "m" + std::to_string(m) + ".bin";
        for (int i = 0; i < 3; i++) big += program + text;
        ASSERT_TRUE(write_file(dir + "/" + small, text.substr(size_t(m) * 1000)));
        ASSERT_TRUE(write_file(dir + "/" + large, big + std::to_string(m)));
        ASSERT_EQ(arj(dir, "a -m" + std::to_string(m) + " t.arj " + small + " " + large), 0);
    }
    // The fourth entry's packed data gets a changed byte in its middle.
    std::string archive = read_file(dir + "/t.arj");
    size_t entry = 4 + get16(archive, 2) + 4 + 2;
    for (int i = 0;; i++) {
        size_t data = entry + 4 + get16(archive, entry + 2) + 4 + 2;
        uint32_t packed = get32(archive, entry + 4 + 12);
        if (i == 3) {
            archive[data + packed / 2] = char(archive[data + packed / 2] ^ 0x5A);
            break;
        }
        entry = data + packed;
    }
    write_file(dir + "/damaged.arj", archive);
    for (const char* mode : {"-t", "-p"}) {
        SCOPED_TRACE(mode);
        std::string arguments = std::string(mode) + " '" + dir + "/damaged.arj'";
        Piped one = run_piped("-T 1 " + arguments), side_by_side = run_piped("-T 4 " + arguments);
        EXPECT_EQ(one.status, 3) << one.err;
        EXPECT_NE(one.err.find("  damaged: "), std::string::npos) << one.err;
        // Seven entries verified, or three large entries' bytes at least.
        if (std::string(mode) == "-t") EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 7) << one.out;
        else EXPECT_GT(one.out.size(), 9 * program.size());
        EXPECT_EQ(side_by_side.status, one.status);
        EXPECT_TRUE(side_by_side.out == one.out) << side_by_side.out.size() << " bytes, not " << one.out.size();
        EXPECT_EQ(side_by_side.err, one.err);
    }
}

// Options that contradict each other are refused with the reason, status 2, before
// anything is read or made; -d wants a folder after it.
TEST(ExtractArj, ConflictingOptionsAreRefused) {
    std::string dir = make_temp_dir("xarj_conflicts");
    write_file(dir + "/a.txt", "a");
    ASSERT_EQ(arj(dir, "a t.arj a.txt"), 0);
    std::string archive = " '" + dir + "/t.arj'";
    struct Case { std::string arguments; const char* says; };
    const Case cases[] = {
        {"-o -n", "-o and -n cannot be used together"},
        {"-n -o", "-n and -o cannot be used together"},
        {"-l -t", "-l and -t cannot be used together"},
        {"-t -l", "-t and -l cannot be used together"},
        {"-l -p", "-l and -p cannot be used together"},
        {"-p -t", "-p and -t cannot be used together"},
        {"--installer -l", "--installer and -l cannot be used together"},
        {"-d -o", "-d needs a folder"},
        {"-d ''", "-d needs a folder"},
    };
    for (const Case& c : cases) {
        Piped p = run_piped("-d '" + dir + "/out' " + c.arguments + archive);
        EXPECT_EQ(p.status, 2) << c.arguments << "\n" << p.err;
        EXPECT_EQ(p.out, "") << c.arguments;
        EXPECT_EQ(p.err.find(std::string("extract_arj: ") + c.says), 0u) << c.arguments << "\n" << p.err;
        EXPECT_FALSE(file_exists(dir + "/out")) << c.arguments;
    }
    Piped p = run_piped(archive + " -d");
    EXPECT_EQ(p.status, 2);
    EXPECT_EQ(p.err.find("extract_arj: -d needs a value"), 0u) << p.err;
    // The same option twice is no conflict.
    EXPECT_EQ(run_piped("-t -t -n -n" + archive).status, 0);
}

}  // namespace
