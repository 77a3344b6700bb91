// What extract_arj gives the files it writes: the permission bits of entries that arj
// stored on this machine, and the same files, lines and status whether the entries are
// decoded on one thread or side by side on several.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/archive/arj_fixture.h"

using namespace arj_fixture;

namespace {

unsigned mode_of(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0xFFFFu;
}

// Files archived by arj on this machine keep their permission bits, less the umask;
// set-uid, set-gid and sticky bits are never given. A file without write permission
// is still written whole.
TEST(ExtractArjWriting, UnixEntriesKeepTheirPermissionBits) {
    std::string dir = make_temp_dir("xarj_modes");
    const struct {
        const char* name;
        unsigned mode;
    } files[] = {{"run.sh", 0755}, {"secret", 0600}, {"readonly", 0444},
                 {"setuid", 04750}, {"sticky", 01777}, {"group", 02770}};
    fs::create_directories(dir + "/in");
    for (const auto& f : files) {
        std::string path = dir + "/in/" + f.name;
        ASSERT_TRUE(write_file(path, std::string("data of ") + f.name));
        ASSERT_EQ(chmod(path.c_str(), f.mode), 0);
    }
    ASSERT_EQ(arj(dir, "a -r t.arj in"), 0);
    for (unsigned mask : {022u, 077u, 0u}) {
        std::string out = make_temp_dir("xarj_modes_out");
        char umask_text[8];
        std::snprintf(umask_text, sizeof umask_text, "%03o", mask);
        std::string output;
        int status = run_command_output("umask " + std::string(umask_text) + " && " +
                                            bin_path("extract_arj") + " -d '" + out + "' '" +
                                            dir + "/t.arj'", &output);
        ASSERT_EQ(status, 0) << output;
        for (const auto& f : files) {
            std::string path = out + "/in/" + f.name;
            EXPECT_EQ(mode_of(path), f.mode & 0777 & ~mask)
                << f.name << " under umask " << umask_text;
            EXPECT_EQ(read_file(path), std::string("data of ") + f.name);
        }
    }
}

struct ToolRun {
    int status;
    std::string output;                        // standard output and error
    std::map<std::string, std::string> files;  // what it left in its folder
};

// extract_arj with arguments into a fresh folder, on threads threads (-T).
ToolRun run_into_fresh_folder(const std::string& arguments, int threads,
                              const std::map<std::string, std::string>& present = {}) {
    std::string out = make_temp_dir("xarj_threads_out");
    for (const auto& [name, data] : present) write_file(out + "/" + name, data);
    ToolRun run;
    run.status = run_command_output(bin_path("extract_arj") + " -T " + std::to_string(threads) +
                                        " -d '" + out + "' " + arguments, &run.output);
    run.files = files_below(out);
    return run;
}

// A byte of the archive changed at offset (a damaged entry).
void damage_byte(const std::string& path, size_t offset) {
    std::string bytes = read_file(path);
    bytes[offset] = char(bytes[offset] ^ 0x5A);
    write_file(path, bytes);
}

// Entries decoded side by side give what one thread gives: the same lines in the same
// order, the same exit status and the same files, for every method, for damaged and
// truncated archives, for names that meet (-j puts two files on one name, a file is
// already there), for an entry split across volumes, for entries chosen by name or
// left out with -x, and for a test and -p, which read the same entries.
TEST(ExtractArjWriting, ThreadsGiveWhatOneThreadGives) {
    std::string dir = make_temp_dir("xarj_threads");
    const std::string text = read_file("/usr/share/common-licenses/GPL-3");
    const std::string program = read_file("/usr/bin/ls");
    std::map<std::string, std::string> tree = {
        {"in/a/SAME.DAT", program + text + program}, {"in/b/SAME.DAT", text.substr(0, 7000)},
        {"in/prog", program},                    {"in/notes.txt", text},
        {"in/empty", ""},                        {"in/c/d/deep.txt", text.substr(5000, 3000)}};
    for (int i = 0; i < 24; i++)
        tree["in/many/f" + std::to_string(i)] = text.substr(size_t(i) * 1000, 1000 + size_t(i) * 97);
    for (const auto& [path, data] : tree) {
        fs::create_directories(fs::path(dir + "/" + path).parent_path());
        ASSERT_TRUE(write_file(dir + "/" + path, data));
    }
    for (int m = 1; m <= 4; m++)
        ASSERT_EQ(arj(dir, "a -r -a1 -m" + std::to_string(m) + " m" + std::to_string(m) + ".arj in"), 0);
    ASSERT_EQ(arj(dir, "a -r -t1 text.arj in/notes.txt in/many"), 0);
    ASSERT_EQ(arj(dir, "a -r -v60k -m1 vol.arj in"), 0);
    ASSERT_TRUE(file_exists(dir + "/vol.a01"));
    // Two files of one bare name, the long one first: it is still being decoded when
    // the second comes.
    ASSERT_EQ(arj(dir, "a -m1 same.arj in/a/SAME.DAT in/b/SAME.DAT"), 0);
    // Damaged: a byte in the middle of the archive (inside an entry's packed data).
    fs::copy_file(dir + "/m1.arj", dir + "/damaged.arj");
    damage_byte(dir + "/damaged.arj", fs::file_size(dir + "/damaged.arj") / 2);
    // Truncated: the archive cut inside its last entries.
    std::string whole = read_file(dir + "/m2.arj");
    write_file(dir + "/truncated.arj", whole.substr(0, whole.size() * 3 / 4));

    const struct {
        const char* what;
        std::string arguments;
        std::map<std::string, std::string> present;  // files in the folder before
        std::string names = "";                     // entry names after the archive
        bool writes = true;                          // files come out
    } cases[] = {
        {"method 1", "m1.arj", {}},
        {"method 2", "m2.arj", {}},
        {"method 3", "m3.arj", {}},
        {"method 4", "m4.arj", {}},
        {"text entries", "text.arj", {}},
        {"damaged entry", "damaged.arj", {}},
        {"truncated archive", "truncated.arj", {}},
        {"one name for two files", "-j same.arj", {}},
        {"one name for two files, overwritten", "-j -o same.arj", {}},
        {"one name for two files among others", "-j m3.arj", {}},
        {"a file already there", "m1.arj", {{"in", "a file where a folder belongs"}}},
        {"volumes", "vol.arj", {}},
        {"chosen by name and wildcard", "m1.arj", {}, "'*.txt' prog 'in/many/f1?'"},
        {"chosen by name across volumes", "vol.arj", {}, "SAME.DAT notes.txt"},
        {"left out with -x", "-x 'f1*' -x in/prog m3.arj", {}},
        {"a name that matches nothing", "m1.arj", {}, "prog nothing.here", false},
        {"a test of chosen entries", "-t damaged.arj", {}, "'f*' notes.txt", false},
        {"-p of chosen entries", "-p m2.arj", {}, "'in/many/*' deep.txt", false},
    };
    for (const auto& c : cases) {
        std::string arguments = c.arguments;
        size_t at = arguments.rfind(' ') == std::string::npos ? 0 : arguments.rfind(' ') + 1;
        arguments.insert(at, "'" + dir + "/");
        arguments += "' " + c.names;
        ToolRun one = run_into_fresh_folder(arguments, 1, c.present);
        ToolRun four = run_into_fresh_folder(arguments, 4, c.present);
        EXPECT_EQ(four.status, one.status) << c.what;
        EXPECT_EQ(four.output, one.output) << c.what;
        EXPECT_EQ(four.files, one.files) << c.what;
        if (c.writes) EXPECT_GT(one.files.size(), 0u) << c.what << "\n" << one.output;
        else EXPECT_TRUE(one.files.empty()) << c.what;
        EXPECT_FALSE(one.output.empty()) << c.what;
    }
    // The whole tree comes back from every method on several threads.
    ToolRun four = run_into_fresh_folder("'" + dir + "/m2.arj'", 4);
    EXPECT_EQ(four.status, 0) << four.output;
    for (const auto& [path, data] : tree) EXPECT_EQ(four.files[path], data) << path;
}

// A thread count outside 1-256, or not a number, is a usage error: status 2, a message,
// nothing extracted.
TEST(ExtractArjWriting, ThreadCountOutsideItsRangeIsAUsageError) {
    std::string dir = make_temp_dir("xarj_threads_usage");
    fs::create_directories(dir + "/in");
    ASSERT_TRUE(write_file(dir + "/in/f.txt", "data"));
    ASSERT_EQ(arj(dir, "a -r t.arj in"), 0);
    for (const char* count : {"0", "257", "x", "4x", "-1"}) {
        std::string out = make_temp_dir("xarj_threads_usage_out"), output;
        int status = run_command_output(bin_path("extract_arj") + " -T " + count + " -d '" + out +
                                            "' '" + dir + "/t.arj'", &output);
        EXPECT_EQ(status, 2) << count << "\n" << output;
        EXPECT_NE(output.find("-T takes a number of threads"), std::string::npos) << output;
        EXPECT_TRUE(files_below(out).empty()) << count;
    }
}

}  // namespace
