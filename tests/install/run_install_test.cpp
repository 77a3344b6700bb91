// run_install's refusals: the message each one leaves in the panel, the field it sends the
// user back to, and what it leaves behind on the target drive.
#include "install/install.h"
#include "install/install_texts.h"
#include "driver/installer.h"
#include "driver/screen_capture.h"
#include "input/keyboard.h"
#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"
#include "screen/display.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint16_t KEY_Y = 0x1559, KEY_y = 0x1579, KEY_N = 0x314E, KEY_ESC = 0x011B,
                   KEY_ENTER = 0x1C0D, KEY_F2 = 0x3C00, KEY_RIGHT_ARROW = 0x4D00;

namespace fs = std::filesystem;

// The directories below root, as paths relative to it.
std::set<std::string> directories_under(const std::string& root) {
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_directory()) found.insert(fs::relative(entry.path(), root).generic_string());
    return found;
}

// The panel as show_message lays the text out: 26-byte lines.
std::vector<uint8_t> expected_panel(const char* text) {
    std::vector<std::string> lines;
    for (std::string rest = text; !rest.empty(); rest = rest.size() > 26 ? rest.substr(26) : "")
        lines.push_back(rest.substr(0, 26));
    std::vector<const char*> pointers;
    for (const std::string& l : lines) pointers.push_back(l.c_str());
    return reference_panel(pointers);
}

struct FreeSpace { uint16_t clusters, bytes_per_sector, sectors_per_cluster; };
constexpr FreeSpace PLENTY = {4096, 512, 64};   // 128 MB

struct Case {
    const char* what;
    const char* source;
    const char* path;
    std::vector<uint16_t> keys;       // answers to the questions
    FreeSpace free;
    std::vector<std::string> dirs;    // made on C: beforehand
    std::vector<std::string> files;   // made on C: beforehand
    uint16_t result;
    const char* message;
    std::set<std::string> made;       // directories on C: afterwards
};

class RunInstallRefusal : public ::testing::Test {
protected:
    void SetUp() override {
        host_start_headless();
        host_set_time_running(1);
        set_display_mode();
        paint_pattern(200, 580, 240, 200, 1);
    }
};

TEST_F(RunInstallRefusal, EachRefusalGivesItsMessageAndField) {
    const Case cases[] = {
        {"source C:", "C:", "C:\\VEXO", {}, PLENTY, {}, {}, 1, TEXT_BAD_SOURCE_DRIVE, {}},
        {"source without colon", "A", "C:\\VEXO", {}, PLENTY, {}, {}, 1, TEXT_BAD_SOURCE_DRIVE, {}},
        {"small b: passes, floppy target", "b:", "a:\\VEXO", {}, PLENTY, {}, {}, 1,
         TEXT_HARD_DISK_ONLY, {}},
        {"no colon, N", "A:", "VEXO", {KEY_N}, PLENTY, {}, {}, 2, TEXT_ENTER_DRIVE, {}},
        {"no colon, Esc", "A:", "VEXO", {KEY_ESC}, PLENTY, {}, {}, 2, TEXT_ENTER_DRIVE, {}},
        {"no colon, Enter", "A:", "VEXO", {KEY_ENTER}, PLENTY, {}, {}, 2, TEXT_ENTER_DRIVE, {}},
        {"no colon, keys without a character are passed over", "A:", "VEXO",
         {KEY_F2, KEY_RIGHT_ARROW, KEY_N}, PLENTY, {}, {}, 2, TEXT_ENTER_DRIVE, {}},
        {"drive that names no drive", "A:", "Q:\\VEXO", {}, PLENTY, {}, {}, 2,
         TEXT_HARD_DISK_ERROR, {}},
        {"colon first, no letter", "A:", ":\\VEXO", {}, PLENTY, {}, {}, 2, TEXT_HARD_DISK_ERROR, {}},
        {"9,437,183 bytes free", "A:", "C:\\VEXO", {}, {36437, 37, 7}, {}, {}, 2,
         TEXT_NOT_ENOUGH_SPACE, {}},
        {"free space test before the existence test", "A:", "C:\\VEXO", {}, {36437, 37, 7},
         {"VEXO"}, {}, 2, TEXT_NOT_ENOUGH_SPACE, {"VEXO"}},
        // Passing the free-space test shows as the next refusal: the existing directory.
        {"exactly 9,437,184 bytes free", "A:", "C:\\VEXO", {KEY_N}, {2304, 512, 8}, {"VEXO"},
         {}, 2, TEXT_ENTER_PATH, {"VEXO"}},
        {"a drive beyond 2 GB does not wrap", "A:", "C:\\VEXO", {KEY_N}, {65535, 4096, 128},
         {"VEXO"}, {}, 2, TEXT_ENTER_PATH, {"VEXO"}},
        {"existing directory, not yes", "A:", "c:\\vexo", {KEY_ESC}, PLENTY, {"VEXO"}, {}, 2,
         TEXT_ENTER_PATH, {"VEXO"}},
        {"existing entry is a file", "A:", "C:\\VEXO", {KEY_Y}, PLENTY, {}, {"VEXO"}, 2,
         TEXT_CANNOT_OPEN_DIR, {}},
        {"empty component", "A:", "C:\\A\\\\B", {}, PLENTY, {}, {}, 2, TEXT_CANNOT_OPEN_DIR, {"A"}},
        {"parent already there", "A:", "C:\\GAMES\\NEW", {}, PLENTY, {"GAMES"}, {}, 2,
         TEXT_CANNOT_OPEN_DIR, {"GAMES"}},
        {"root only", "A:", "C:\\", {}, PLENTY, {}, {}, 2, TEXT_CANNOT_OPEN_DIR, {}},
        {"invalid name", "A:", "C:\\BAD*NAME", {}, PLENTY, {}, {}, 2, TEXT_CANNOT_OPEN_DIR, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string floppy = make_temp_dir("run_install_a");
        std::string target = make_temp_dir("run_install_c");
        for (const std::string& d : c.dirs) ASSERT_TRUE(fs::create_directory(target + "/" + d));
        for (const std::string& f : c.files) ASSERT_TRUE(write_file(target + "/" + f, "x"));
        host_unmap_all_drives();
        host_clear_faults();
        ASSERT_EQ(host_map_drive('A', floppy.c_str()), 0);
        ASSERT_EQ(host_map_drive('C', target.c_str()), 0);
        host_set_free_space('C', c.free.clusters, c.free.bytes_per_sector,
                            c.free.sectors_per_cluster);
        std::strcpy(source_drive, c.source);
        std::strcpy(install_path, c.path);
        message_pending = 0;
        for (uint16_t key : c.keys) host_queue_key(key);

        EXPECT_EQ(run_install(), c.result);
        std::vector<uint8_t> shown = panel_now();
        EXPECT_EQ(shown, expected_panel(c.message));
        EXPECT_EQ(message_pending, 1);
        EXPECT_STREQ(install_path, c.path);
        EXPECT_STREQ(source_drive, c.source);
        EXPECT_EQ(poll_key(), 0) << "an answer was left unread";
        EXPECT_EQ(directories_under(target), c.made);
        EXPECT_FALSE(file_exists(target + "/temp.arj"));
    }
}

}  // namespace
