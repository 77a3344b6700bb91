// mkdisks: the disks it writes for an archive made by arj, and the archives it refuses.
#include "install/install_e2e.h"

using namespace install_e2e;

namespace {

std::string mkdisks(const std::string& args, int* status) {
    std::string output;
    *status = run_command_output("'" + bin_path("mkdisks") + "' " + args, &output);
    return output;
}

// An archive of two files made by arj, in dir/set.arj.
std::string make_archive(const std::string& dir) {
    EXPECT_TRUE(write_file(dir + "/A.TXT", text_data(30000, 1)));
    EXPECT_TRUE(write_file(dir + "/B.BIN", noise_data(20000, 2)));
    EXPECT_EQ(run_command("cd '" + dir + "' && arj a -m1 -y set.arj A.TXT B.BIN >/dev/null"), 0);
    return dir + "/set.arj";
}

TEST(Mkdisks, SplitsTheArchiveOverLabelledDisks) {
    std::string dir = make_temp_dir("mkdisks");
    std::string archive_path = make_archive(dir);
    std::string archive = read_file(archive_path);
    const long long padded = (long long)archive.size() + 1000;
    const int capacity = 10016;   // 10,000 bytes of data per disk
    int status;
    std::string out = mkdisks("'" + archive_path + "' '" + dir + "' --capacity " +
                                  std::to_string(capacity) + " --archive-size " +
                                  std::to_string(padded),
                              &status);
    ASSERT_EQ(status, 0) << out;
    int disks = int((padded + 9999) / 10000);
    EXPECT_EQ(out, "archive_size " + std::to_string(padded) + "\nunpacked_size 50000\ndisks " +
                       std::to_string(disks) + "\n");

    std::string joined;
    for (int n = 1; n <= disks; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "/Source.%03d", n);
        std::string disk = read_file(dir + name);
        ASSERT_GE(disk.size(), 16u) << name;
        EXPECT_LE(disk.size(), size_t(capacity)) << name;
        if (n < disks) EXPECT_EQ(disk.size(), size_t(capacity)) << name;
        EXPECT_EQ(disk.substr(0, 14), "BRISKLOOM DISK") << name;
        EXPECT_EQ(int(disk[14]), n) << name;
        joined += disk.substr(16);
    }
    EXPECT_FALSE(file_exists(dir + "/Source.000"));
    // The archive, then zero bytes after its end-of-archive header up to the size asked for.
    EXPECT_TRUE(joined == archive + std::string(1000, '\0'));
}

TEST(Mkdisks, RefusesWhatItCannotSplit) {
    std::string dir = make_temp_dir("mkdisks_refused");
    std::string archive = make_archive(dir);
    std::string whole = read_file(archive);
    ASSERT_TRUE(write_file(dir + "/cut.arj", whole.substr(0, whole.size() - 10)));
    ASSERT_TRUE(write_file(dir + "/text.arj", "not an archive at all"));
    struct Case { const char* what; std::string args; };
    const Case cases[] = {
        {"no such file", "'" + dir + "/missing.arj' '" + dir + "'"},
        {"not an archive", "'" + dir + "/text.arj' '" + dir + "'"},
        {"cut short", "'" + dir + "/cut.arj' '" + dir + "'"},
        {"padding smaller than the archive", "'" + archive + "' '" + dir + "' --archive-size 100"},
        {"a disk no larger than its label", "'" + archive + "' '" + dir + "' --capacity 16"},
        {"more than 127 disks", "'" + archive + "' '" + dir + "' --capacity 100"},
        {"a capacity that is no number", "'" + archive + "' '" + dir + "' --capacity 1.44M"},
    };
    for (const Case& c : cases) {
        int status;
        std::string out = mkdisks(c.args, &status);
        EXPECT_NE(status, 0) << c.what << ": " << out;
        EXPECT_FALSE(file_exists(dir + "/Source.001")) << c.what;
    }
}

}  // namespace
