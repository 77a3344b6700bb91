// Whole installations with the real programs, headless: the demo set, a set made here with
// arj and mkdisks, and a floppy that is not ready at first.
#include "install/install_e2e.h"
#include "install/install_texts.h"

using namespace install_e2e;

namespace {

class WholeInstall : public ::testing::TestWithParam<std::string> {};

// Bar 1 after disk 1 of the demo set (its form file leaves 1,428,976 bytes of the
// archive): 1,428,976 x 30 / 3,493,000 = 12 steps; after disk 2 (1,457,648 more): 24 steps.
constexpr int BAR1_AFTER_DISK1 = 96, BAR1_AFTER_DISK2 = 192;
// The digit of the caption "磁片 N" (drawn at x 288, the digit in its sixth cell).
constexpr int DISK_DIGIT_COLUMN = 288 + 5 * 8 - BAR_X;

// The demo set's three images in A:, the form file read from disk 1; the disk asked for
// goes in when a key is pressed at its prompt.
TEST_P(WholeInstall, DemoSet) {
    std::string target = make_temp_dir("whole_demo_c");
    std::vector<std::string> options = demo_images_in_a();
    options.insert(options.end(), {"--drive", "C=" + target, "--start-drive", "A"});
    std::string disk1 = read_file(demo_set() + "/A/disk1.img");
    InstallRun run = run_installer(bin_path("install_" + GetParam()),
                            "shot=form F1 shot=disk2 Enter shot=disk3 Enter shot=done Enter", options);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("headless: exit code 0"), std::string::npos) << run.output;
    expect_installed(demo_set() + "/files", target + "/VEXO");
    for (int disk : {2, 3})
        EXPECT_NE(run.output.find("disk change: A: disk" + std::to_string(disk) + ".img (" + std::to_string(disk) +
                                  " of 3) put in, it holds \\SOURCE.00" + std::to_string(disk) + "\n"),
                  std::string::npos)
            << run.output;
    EXPECT_TRUE(read_file(demo_set() + "/A/disk1.img") == disk1) << "disk 1's image was changed";

    Image disk2 = run.shot("disk2"), disk3 = run.shot("disk3"), done = run.shot("done");
    EXPECT_TRUE(panel_shows(disk2, format_prompt(TEXT_NEXT_DISK, 2).c_str()));
    EXPECT_TRUE(panel_shows(disk3, format_prompt(TEXT_NEXT_DISK, 3).c_str()));
    EXPECT_TRUE(panel_shows(done, text_install_done));
    // Bar 1 grew from 12 to 25 steps between the prompts, in whole 8-pixel steps.
    EXPECT_EQ(bar_columns(disk2, disk3, BAR1_Y),
              columns_of({{BAR1_AFTER_DISK1, 'e'}, {BAR1_AFTER_DISK2 - BAR1_AFTER_DISK1, 'd'},
                          {BAR_W - BAR1_AFTER_DISK2, 'e'}}));
    // Bar 2 is full at both prompts; only the disk number in its caption differs.
    std::string bar2 = bar_columns(disk2, disk3, BAR2_Y);
    EXPECT_EQ(bar2.substr(0, DISK_DIGIT_COLUMN), std::string(DISK_DIGIT_COLUMN, 'e'));
    EXPECT_EQ(bar2.substr(DISK_DIGIT_COLUMN + 8), std::string(BAR_W - DISK_DIGIT_COLUMN - 8, 'e'));
    EXPECT_NE(bar2.substr(DISK_DIGIT_COLUMN, 8), std::string(8, 'e'));
}

// A set of another shape: small disks, every method, a file of whole 32 KB chunks and an
// empty one; the program's config block is patched to the sizes mkdisks reports.
TEST_P(WholeInstall, SetMadeWithArjAndMkdisks) {
    DiskSet set;
    ASSERT_TRUE(make_disk_set({{"STORED.BIN", noise_data(70000, 1), 0},
                               {"CHUNKS.TXT", text_data(65536, 2), 1},
                               {"TEXT2.TXT", text_data(120000, 3), 2},
                               {"TEXT3.TXT", text_data(90001, 4), 3},
                               {"TEXT4.TXT", text_data(150000, 5), 4},
                               {"EMPTY.DAT", "", 1}},
                              60000, &set));
    ASSERT_GE(set.count, 3);
    std::string program = patched_program(GetParam(), set.archive_size, set.unpacked_size);
    std::string target = make_temp_dir("whole_set_c");
    std::string keys = "F1";
    for (int disk = 2; disk <= set.count; ++disk) keys += " Enter";
    keys += " shot=done Enter";
    InstallRun run = run_installer(program, keys,
                            {"--drive", "A=" + set.disks, "--drive", "D=" + form_folder(),
                             "--drive", "C=" + target, "--start-drive", "D"});
    ASSERT_EQ(run.status, 0) << run.output;
    expect_installed(set.files, target + "/VEXO");
    EXPECT_TRUE(panel_shows(run.shot("done"), text_install_done));
}

// Drive not ready on the floppy: the critical-error prompt, retry, and the install goes on.
TEST_P(WholeInstall, FloppyNotReadyThenRetry) {
    std::string target = make_temp_dir("whole_retry_c");
    InstallRun run = run_installer(bin_path("install_" + GetParam()),
                            "F1 shot=not-ready r shot=disk2 Enter Enter Enter",
                            {"--drive", "A=" + demo_set() + "/disks", "--drive", "D=" + form_folder(),
                             "--drive", "C=" + target, "--start-drive", "D", "--fault",
                             "A:open:1:2"});
    ASSERT_EQ(run.status, 0) << run.output;
    expect_installed(demo_set() + "/files", target + "/VEXO");
    Image not_ready = run.shot("not-ready"), disk2 = run.shot("disk2");
    EXPECT_TRUE(panel_shows(not_ready, critical_error_texts[2].big5));
    // At the prompt bar 1 was clean with its caption; after disk 1 its first 12 steps are
    // inverted, the rest untouched.
    EXPECT_EQ(bar_columns(not_ready, disk2, BAR1_Y),
              columns_of({{BAR1_AFTER_DISK1, 'd'}, {BAR_W - BAR1_AFTER_DISK1, 'e'}}));
}

TEST_P(WholeInstall, FloppyNotReadyThenAbort) {
    std::string target = make_temp_dir("whole_abort_c");
    InstallRun run = run_installer(bin_path("install_" + GetParam()), "F1 a shot=failed Enter",
                            {"--drive", "A=" + demo_set() + "/disks", "--drive", "D=" + form_folder(),
                             "--drive", "C=" + target, "--start-drive", "D", "--fault",
                             "A:open:1:2"});
    ASSERT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(panel_shows(run.shot("failed"), text_install_failed));
    EXPECT_FALSE(fs::exists(target + "/VEXO")) << "the folder this run made for nothing stays";
}

INSTANTIATE_TEST_SUITE_P(Builds, WholeInstall, ::testing::Values("vga", "ega"));

}  // namespace
