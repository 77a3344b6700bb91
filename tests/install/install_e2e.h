// What the end-to-end tests of a whole installation share: disk sets made with the real
// arj tool and mkdisks, a copy of a program with its config block set to a set's sizes,
// headless runs with a key script, and the screen regions the checks look at.
#pragma once
#include "driver/shared/driver_texts.h"
#include "driver/installer.h"
#include "platform/dos/machine_control.h"
#include "screen/layout.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace install_e2e {

namespace fs = std::filesystem;

inline std::string build_dir() { return fs::path(bin_path("mkdisks")).parent_path().parent_path(); }

// The demo set as the demo script makes it: DIR/A holds the three floppy images
// disk1.img to disk3.img (the form file on disk 1), DIR/disks the same disks' files
// (Source.NNN and the form file) for a drive that is a folder, DIR/files the files the
// set must install. Made once per test program.
inline const std::string& demo_set() {
    static std::string dir;
    if (dir.empty()) {
        std::string made = make_temp_dir("demo_set");
        std::string output;
        int status = run_command_output("BUILD_DIR='" + build_dir() + "' '" +
                                            source_path("scripts/make-demo-disks.sh") + "' '" +
                                            made + "'",
                                        &output);
        EXPECT_EQ(status, 0) << output;
        dir = made;
    }
    return dir;
}

struct SetFile {
    std::string name;
    std::string data;
    int method;   // ARJ method 0-4
};

struct DiskSet {
    std::string disks;         // folder of Source.NNN
    std::string files;         // the files packed
    long long archive_size = 0;
    long long unpacked_size = 0;
    int count = 0;
};

// Packs files with arj (each with its method) and splits the archive with mkdisks.
inline bool make_disk_set(const std::vector<SetFile>& files, long long capacity, DiskSet* set) {
    std::string dir = make_temp_dir("disk_set");
    set->files = dir + "/files";
    set->disks = dir + "/A";
    fs::create_directories(set->files);
    fs::create_directories(set->disks);
    for (const SetFile& f : files)
        if (!write_file(set->files + "/" + f.name, f.data)) return false;
    for (const SetFile& f : files) {
        std::string output;
        if (run_command_output("cd '" + set->files + "' && arj a -m" + std::to_string(f.method) +
                                   " -y ../set.arj '" + f.name + "'",
                               &output) != 0) {
            ADD_FAILURE() << output;
            return false;
        }
    }
    std::string output;
    if (run_command_output("'" + bin_path("mkdisks") + "' '" + dir + "/set.arj' '" + set->disks +
                               "' --capacity " + std::to_string(capacity),
                           &output) != 0) {
        ADD_FAILURE() << output;
        return false;
    }
    std::istringstream lines(output);
    std::string key;
    long long value;
    while (lines >> key >> value) {
        if (key == "archive_size") set->archive_size = value;
        if (key == "unpacked_size") set->unpacked_size = value;
        if (key == "disks") set->count = int(value);
    }
    return set->count > 0;
}

// Deterministic bytes that a given method packs to something of interest.
inline std::string text_data(size_t size, unsigned seed) {
    static const char* words[] = {"disk ", "floppy ", "install ", "game ", "sound ", "\r\n"};
    std::string s;
    unsigned x = seed * 2654435761u + 1;
    while (s.size() < size) {
        x = x * 1103515245u + 12345u;
        s += words[(x >> 16) % 6];
    }
    s.resize(size);
    return s;
}
inline std::string noise_data(size_t size, unsigned seed) {
    std::string s(size, '\0');
    unsigned x = seed | 1;
    for (char& c : s) {
        x ^= x << 13; x ^= x >> 17; x ^= x << 5;
        c = char(x >> 24);
    }
    return s;
}

// The program of one build ("vga" or "ega") with its config block giving these sizes.
// The block is found by its delivered bytes, as a patch of the delivered program would.
inline std::string patched_program(const std::string& build, long long archive_size,
                                   long long unpacked_size) {
    static const char delivered[54] =
        "3493000\0" "6053298\0" "A:\0" "C:\\VEXO\0" "INSTALL.FRM\0" ".frm          ";
    std::string program = read_file(bin_path("install_" + build));
    std::string needle(delivered, sizeof delivered);
    size_t at = program.find(needle);
    EXPECT_NE(at, std::string::npos) << "config block not found";
    EXPECT_EQ(program.find(needle, at + 1), std::string::npos) << "config block found twice";
    if (at == std::string::npos) return "";
    std::string block = std::to_string(archive_size) + '\0' + std::to_string(unpacked_size) +
                        '\0' + "A:" + '\0' + "C:\\VEXO" + '\0' + "INSTALL.FRM" + '\0';
    block.resize(sizeof delivered, ' ');
    block.back() = '\0';
    program.replace(at, block.size(), block);
    std::string path = make_temp_dir("patched_" + build) + "/install_" + build;
    EXPECT_TRUE(write_file(path, program));
    EXPECT_EQ(run_command("chmod +x '" + path + "'"), 0);
    return path;
}

struct InstallRun : HeadlessRun {
    Image shot(const std::string& name) const {
        Image image;
        EXPECT_TRUE(load_png(shot_dir + "/" + name + ".png", &image)) << name;
        return image;
    }
};

// A headless run of program with the key script and the extra host options.
inline InstallRun run_installer(const std::string& program, const std::string& keys,
                         const std::vector<std::string>& options) {
    InstallRun run;
    static_cast<HeadlessRun&>(run) = run_headless(program, keys, options);
    return run;
}

// The options that put the demo set's images into drive A:, disk 1 first.
inline std::vector<std::string> demo_images_in_a() {
    std::vector<std::string> options;
    for (int disk = 1; disk <= 3; ++disk)
        options.insert(options.end(), {"--drive", "A=" + demo_set() + "/A/disk" + std::to_string(disk) + ".img"});
    return options;
}

// A folder holding only the form file, for a start drive apart from the disks.
inline std::string form_folder() {
    static std::string dir;
    if (dir.empty()) {
        dir = make_temp_dir("form");
        fs::copy_file(source_path("demo/INSTALL.FRM"), dir + "/INSTALL.FRM");
    }
    return dir;
}

// Every file of the set is installed byte for byte into dir, and temp.arj is gone.
inline void expect_installed(const std::string& files, const std::string& dir) {
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(files)) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(file_exists(dir + "/" + name)) << name;
        EXPECT_TRUE(read_file(dir + "/" + name) == read_file(entry.path().string())) << name;
        ++count;
    }
    size_t installed = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        (void)entry;
        ++installed;
    }
    EXPECT_EQ(installed, count) << "only the set's files, and no temp.arj, in " << dir;
}

inline bool same_pixel(const Image& a, const Image& b, int x, int y) {
    return std::memcmp(a.pixel(x, y), b.pixel(x, y), 3) == 0;
}

inline bool same_region(const Image& a, const Image& b, int x, int y, int w, int h) {
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            if (!same_pixel(a, b, col, row)) return false;
    return true;
}

// A bar's rows compared column by column: 'e' every pixel the same in both pictures,
// 'd' every pixel different (one inverted where the other is not), '?' a mix.
inline std::string bar_columns(const Image& a, const Image& b, int y) {
    std::string columns;
    for (int x = BAR_X; x < BAR_X + BAR_W; ++x) {
        int same = 0;
        for (int row = y; row < y + BAR_H; ++row) same += same_pixel(a, b, x, row);
        columns += same == BAR_H ? 'e' : same == 0 ? 'd' : '?';
    }
    return columns;
}

// What bar_columns gives for runs of columns: e.g. {{96, 'e'}, {144, 'd'}}.
inline std::string columns_of(const std::vector<std::pair<int, char>>& runs) {
    std::string s;
    for (const auto& r : runs) s += std::string(size_t(r.first), r.second);
    return s;
}

}  // namespace install_e2e

namespace install_e2e {

// The screen after start-up with text in the message panel, drawn in this process by the
// installer's own code from the demo form.
inline Image reference_screen(const char* text) {
    host_start_headless();
    host_set_time_running(1);
    EXPECT_EQ(host_map_drive('A', form_folder().c_str()), 0);
    host_set_current_drive('A');
    parse_config();
    setup_screen();
    show_message(text, "");
    std::string path = make_temp_dir("reference") + "/screen.png";
    EXPECT_EQ(host_write_screenshot(path.c_str()), 0);
    Image image;
    EXPECT_TRUE(load_png(path, &image));
    return image;
}

// The message panel of a shot shows text, as the installer draws it.
inline ::testing::AssertionResult panel_shows(const Image& shot, const char* text) {
    Image reference = reference_screen(text);
    if (shot.width != 640 || shot.height < PANEL_Y + PANEL_H)
        return ::testing::AssertionFailure() << "no screenshot";
    if (same_region(shot, reference, PANEL_X, PANEL_Y, PANEL_W, PANEL_H))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the panel does not show the expected text";
}

// A key-script token that types text ("..." with \ and " escaped).
inline std::string typed(const std::string& text) {
    std::string token = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') token += '\\';
        token += c;
    }
    return token + "\"";
}

// Keys that replace the install path (field 1) by path, from the start of the run.
inline std::string path_keys(const std::string& path) {
    std::string keys = "Down";
    for (int i = 0; i < 25; ++i) keys += " Bksp";
    return keys + " " + typed(path) + " ";
}

inline std::string format_prompt(const char* format, int disk) {
    char text[128];
    std::snprintf(text, sizeof text, format, disk, "A:");
    return text;
}

}  // namespace install_e2e
