// What extract_arj gives the files it writes, beside their bytes and dates: the
// permission bits of entries that arj stored on this machine.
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

}  // namespace
