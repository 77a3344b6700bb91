// The source disks and the target disk with the real programs, headless: wrong, missing
// and empty disks, labels in small letters, Esc at both prompts, an archive_size of 0,
// and the faults of a full or write-protected target.
#include "install/install_e2e.h"
#include "install/install_texts.h"

using namespace install_e2e;

namespace {

class InstallDisks : public ::testing::TestWithParam<std::string> {
protected:
    // Three small disks of a set made with arj and mkdisks, and the program patched to it.
    void SetUp() override {
        ASSERT_TRUE(make_disk_set({{"ONE.TXT", text_data(90000, 11), 1},
                                   {"TWO.BIN", noise_data(60000, 12), 0},
                                   {"THREE.TXT", text_data(80000, 13), 4}},
                                  40000, &set));
        ASSERT_EQ(set.count, 3);
        program = patched_program(GetParam(), set.archive_size, set.unpacked_size);
        target = make_temp_dir("disks_c");
    }
    InstallRun run(const std::string& keys, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> options = {"--drive", "A=" + set.disks, "--drive",
                                            "D=" + form_folder(), "--drive", "C=" + target,
                                            "--start-drive", "D"};
        options.insert(options.end(), extra.begin(), extra.end());
        return run_installer(program, keys, options);
    }
    std::string disk_path(int n) {
        char name[24];
        std::snprintf(name, sizeof name, "/Source.%03d", n);
        return set.disks + name;
    }
    // The installation ended as a failure: its text, exit code 1, no temp.arj, nothing
    // installed.
    void expect_failed(const InstallRun& r, const std::string& shot) {
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find("headless: exit code 1, video mode 0x03"), std::string::npos)
            << r.output;
        EXPECT_TRUE(panel_shows(r.shot(shot), text_install_failed));
        // The folder this run made and left empty goes with it.
        EXPECT_FALSE(fs::exists(target + "/VEXO"));
        EXPECT_NE(r.output.find("installed: nothing\n"), std::string::npos) << r.output;
    }
    // Flips one byte of the stored TWO.BIN where it lies on its disk: its data no longer
    // matches its CRC.
    bool damage_stored_file() {
        std::string piece = read_file(set.files + "/TWO.BIN").substr(30000, 64);
        for (int disk = 1; disk <= set.count; ++disk) {
            std::string data = read_file(disk_path(disk));
            size_t at = data.find(piece);
            if (at == std::string::npos) continue;
            data[at + 10] = char(data[at + 10] ^ 0x55);
            return write_file(disk_path(disk), data);
        }
        return false;
    }
    DiskSet set;
    std::string program;
    std::string target;
};

TEST_P(InstallDisks, WrongOrMissingDiskAsksAgainUntilEsc) {
    struct Case { const char* what; bool remove; };
    for (const Case& c : {Case{"disk 3 in the drive when 2 is asked for", false},
                          Case{"no disk 2", true}}) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.remove) {
            fs::remove(disk_path(2));
        } else {
            fs::copy_file(disk_path(3), disk_path(2), fs::copy_options::overwrite_existing);
        }
        InstallRun r = run("F1 Enter shot=wrong Enter shot=again Esc shot=failed Enter");
        std::string prompt = format_prompt(TEXT_WRONG_DISK, 2);
        EXPECT_TRUE(panel_shows(r.shot("wrong"), prompt.c_str()));
        EXPECT_TRUE(panel_shows(r.shot("again"), prompt.c_str()));
        expect_failed(r, "failed");
    }
}

TEST_P(InstallDisks, EscAtTheNextDiskPrompt) {
    InstallRun r = run("F1 shot=next Esc shot=failed Enter");
    EXPECT_TRUE(panel_shows(r.shot("next"), format_prompt(TEXT_NEXT_DISK, 2).c_str()));
    expect_failed(r, "failed");
}

// Disk 2 holds only its label, and disk 1's label is in small letters: both are accepted,
// nothing is copied from disk 2 and its bar stays empty.
TEST_P(InstallDisks, EmptyDiskAndSmallLetterLabel) {
    std::string disk3 = read_file(disk_path(3));
    std::string disk2 = read_file(disk_path(2));
    disk3[14] = 4;
    disk2[14] = 3;
    ASSERT_TRUE(write_file(set.disks + "/Source.004", disk3));
    ASSERT_TRUE(write_file(disk_path(3), disk2));
    ASSERT_TRUE(write_file(disk_path(2), std::string("BRISKLOOM DISK\x02\x7f", 16)));
    std::string disk1 = read_file(disk_path(1));
    for (int i = 0; i < 14; ++i) disk1[i] = char(std::tolower(disk1[i]));
    ASSERT_TRUE(write_file(disk_path(1), disk1));

    InstallRun r = run("F1 shot=after1 Enter shot=after2 Enter Enter Enter");
    ASSERT_EQ(r.status, 0) << r.output;
    expect_installed(set.files, target + "/VEXO");
    Image after1 = r.shot("after1"), after2 = r.shot("after2");
    EXPECT_TRUE(panel_shows(after2, format_prompt(TEXT_NEXT_DISK, 3).c_str()));
    // Bar 1 did not move; bar 2 went from full to empty, apart from the caption's digit.
    EXPECT_EQ(bar_columns(after1, after2, BAR1_Y), std::string(BAR_W, 'e'));
    std::string bar2 = bar_columns(after1, after2, BAR2_Y);
    const int digit = 288 + 5 * 8 - BAR_X;
    EXPECT_EQ(bar2.substr(0, digit), std::string(digit, 'd'));
    EXPECT_EQ(bar2.substr(digit + 8), std::string(BAR_W - digit - 8, 'd'));
}

// With archive_size 0 no disk is read: the empty drive A: asks for nothing. The empty
// temp.arj holds no archive, so the installation ends as a failure.
TEST_P(InstallDisks, ArchiveSizeZeroReadsNoDisk) {
    program = patched_program(GetParam(), 0, 0);
    InstallRun r = run_installer(program, "F1 Enter",
                                 {"--drive", "A=" + make_temp_dir("empty_a"), "--drive",
                                  "D=" + form_folder(), "--drive", "C=" + target, "--start-drive",
                                  "D"});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_FALSE(fs::exists(target + "/VEXO"));
}

// The free-space report says 128 MB, but the disk takes far less: what writes may add is
// capped.
const std::vector<std::string> ROOM_REPORTED = {"--free-space", "C=4096,512,64"};

std::vector<std::string> full_disk(long long bytes) {
    std::vector<std::string> options = ROOM_REPORTED;
    options.push_back("--drive-capacity");
    options.push_back("C=" + std::to_string(bytes));
    return options;
}

// The target fills up while the disks are copied: the failure text, no temp.arj.
TEST_P(InstallDisks, TargetFullDuringTheCopy) {
    InstallRun r = run("F1 Enter shot=failed Enter", full_disk(50000));
    expect_failed(r, "failed");
}

// The target has room for temp.arj but not for everything it unpacks to.
TEST_P(InstallDisks, TargetFullDuringTheExtraction) {
    InstallRun r = run("F1 Enter Enter shot=failed Enter", full_disk(set.archive_size + 100000));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(panel_shows(r.shot("failed"), text_install_failed));
    EXPECT_FALSE(file_exists(target + "/VEXO/TEMP.ARJ"));
    // The overall extraction bar stopped part way, in whole steps: against the full bar of
    // an installation that ends, its first columns are the same and the rest inverted. The
    // bar's last row is looked at, which the caption's glyphs leave free.
    std::string finished_target = target;
    target = make_temp_dir("disks_c_finished");
    InstallRun finished = run("F1 Enter Enter shot=done Enter");
    ASSERT_EQ(finished.status, 0) << finished.output;
    Image failed = r.shot("failed"), done = finished.shot("done");
    std::string row;
    for (int x = BAR_X; x < BAR_X + BAR_W; ++x)
        row += same_pixel(failed, done, x, BAR1_Y + BAR_H - 1) ? 'e' : 'd';
    size_t filled = row.find('d');
    ASSERT_NE(filled, std::string::npos) << "the bar was full";
    EXPECT_GT(filled, 0u);
    EXPECT_EQ(filled % BAR_STEP_PX, 0u);
    EXPECT_EQ(row.substr(filled), std::string(BAR_W - filled, 'd'));
    target = finished_target;
    // Not every file arrived whole; the last line says what is there.
    int whole = 0, there = 0;
    for (const char* name : {"ONE.TXT", "TWO.BIN", "THREE.TXT"}) {
        whole += read_file(target + "/VEXO/" + name) == read_file(set.files + "/" + name);
        there += file_exists(target + "/VEXO/" + name);
    }
    EXPECT_LT(whole, 3);
    ASSERT_GT(there, 0);
    EXPECT_NE(r.output.find("installed: partly, " + std::to_string(there) + " files in " + target + "/VEXO\n"),
              std::string::npos)
        << r.output;
}

// temp.arj cannot be made (a directory of that name is in the way): the installation
// ends as a failure before any disk is read.
TEST_P(InstallDisks, TempArjCannotBeCreated) {
    fs::create_directories(target + "/VEXO/TEMP.ARJ");
    InstallRun r = run("F1 y shot=failed Enter");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(panel_shows(r.shot("failed"), text_install_failed));
    EXPECT_TRUE(fs::is_directory(target + "/VEXO/TEMP.ARJ"));
    EXPECT_TRUE(fs::is_empty(target + "/VEXO/TEMP.ARJ"));
}

// A write-protected target: the critical-error prompt, then abort.
TEST_P(InstallDisks, WriteProtectedTarget) {
    InstallRun r = run("F1 shot=protected a shot=failed Enter", {"--fault", "C:mkdir:1:0"});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(panel_shows(r.shot("protected"), critical_error_texts[0].big5));
    EXPECT_TRUE(panel_shows(r.shot("failed"), text_install_failed));
    EXPECT_TRUE(fs::is_empty(target));
}

// An abort before the install folder is entered: this run made no temp.arj, and the
// user's own C:\TEMP.ARJ in the current folder stays.
TEST_P(InstallDisks, AbortBeforeTheInstallFolderKeepsTheUsersTempArj) {
    ASSERT_TRUE(write_file(target + "/TEMP.ARJ", "the user's own"));
    InstallRun r = run("F1 a Enter", {"--fault", "C:mkdir:1:12"});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(read_file(target + "/TEMP.ARJ"), "the user's own");
}

// After a whole installation the deletion of temp.arj keeps failing: abort at its prompt
// ends the program with failure at once, in text mode.
TEST_P(InstallDisks, AbortDuringTheFinalCleanUpEnds) {
    InstallRun r = run("F1 Enter Enter Enter shot=stuck a", {"--fault", "C:delete:1000000:12"});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("headless: exit code 1, video mode 0x03"), std::string::npos)
        << r.output;
    EXPECT_TRUE(panel_shows(r.shot("stuck"), critical_error_texts[12].big5));
}

// A file of the set cannot be created (a folder of its name is in the install folder):
// the installation ends as a failure; the file before it stays, no temp.arj is left.
TEST_P(InstallDisks, AFileThatCannotBeCreatedFailsTheInstallation) {
    fs::create_directories(target + "/VEXO/TWO.BIN");
    InstallRun r = run("F1 y Enter Enter shot=failed Enter");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(panel_shows(r.shot("failed"), text_install_failed));
    EXPECT_EQ(read_file(target + "/VEXO/ONE.TXT"), read_file(set.files + "/ONE.TXT"));
    EXPECT_TRUE(fs::is_directory(target + "/VEXO/TWO.BIN"));
    EXPECT_FALSE(file_exists(target + "/VEXO/THREE.TXT"));
    EXPECT_FALSE(file_exists(target + "/VEXO/TEMP.ARJ"));
}

// Whatever ended the installation, the screen shows the one failure text; its English
// on standard error (and in the title) says what happened.
TEST_P(InstallDisks, TheEnglishOfAFailureNamesItsCause) {
    struct Case { const char* keys; std::vector<std::string> options; bool damaged; const char* cause; };
    const Case cases[] = {
        {"F1 Esc shot=failed Enter", {}, false, "Stopped: you pressed Esc"},
        {"F1 a shot=failed Enter", {"--fault", "C:mkdir:1:0"}, false, "Drive C: is write-protected"},
        {"F1 a shot=failed Enter", {"--fault", "A:open:1:2"}, false, "Drive A: is not ready"},
        {"F1 Enter Enter shot=failed Enter", {}, true, "Damaged data in TWO.BIN: CRC error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        SetUp();
        if (c.damaged) {
            ASSERT_TRUE(damage_stored_file());
        }
        InstallRun r = run(c.keys, c.options);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find("screen: crc 錯誤! 安裝程式結束 ! (" + std::string(c.cause) + ". The installer ends.)\n"),
                  std::string::npos)
            << r.output;
        EXPECT_TRUE(panel_shows(r.shot("failed"), text_install_failed));
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, InstallDisks, ::testing::Values("vga", "ega"));

}  // namespace
