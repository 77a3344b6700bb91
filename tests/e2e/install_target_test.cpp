// The install target with the real programs, headless: each refusal with its message and
// the field it gives the focus to, and the paths that install, each into its own place.
#include "install/install_e2e.h"
#include "install/install_texts.h"

using namespace install_e2e;

namespace {

// The field the focus is on: after the refusal one Bksp edits it, the other stays as it was.
constexpr int FIELD_X = 208, FIELD0_Y = 281, FIELD1_Y = 321, FIELD_H = 16;
constexpr int FIELD0_W = 3 * 8, FIELD1_W = 26 * 8;

class InstallTarget : public ::testing::TestWithParam<std::string> {};

struct Refusal {
    const char* what;
    std::string edits;                 // keys before F1
    std::string answers;               // keys after F1, up to the refusal
    std::vector<std::string> options;
    std::vector<std::string> dirs;     // made on C: beforehand
    const char* message;
    int focus;
    std::vector<std::string> made;     // directories on C: afterwards
};

TEST_P(InstallTarget, RefusalsGiveTheirMessageAndFocus) {
    const std::string source_c = "Bksp Bksp " + typed("C:") + " ";
    const Refusal cases[] = {
        {"source drive C:", source_c, "", {}, {}, TEXT_BAD_SOURCE_DRIVE, 0, {}},
        {"target on a floppy", path_keys("a:\\VEXO"), "", {}, {}, TEXT_HARD_DISK_ONLY, 0, {}},
        {"no drive, N", path_keys("VEXO"), "shot=question N", {}, {}, TEXT_ENTER_DRIVE, 1, {}},
        {"no drive, Esc", path_keys("VEXO"), "shot=question F2 Esc", {}, {}, TEXT_ENTER_DRIVE, 1,
         {}},
        {"no such drive", path_keys("Q:\\VEXO"), "", {}, {}, TEXT_HARD_DISK_ERROR, 1, {}},
        {"9,437,183 bytes free", "", "", {"--free-space", "C=36437,37,7"}, {},
         TEXT_NOT_ENOUGH_SPACE, 1, {}},
        {"existing directory, n", "", "shot=question n", {}, {"VEXO"}, TEXT_ENTER_PATH, 1,
         {"VEXO"}},
        // \A, made before the empty component, stays for the rest of the run; at its end,
        // with nothing installed, the run takes it away again.
        {"empty component", path_keys("C:\\A\\\\B"), "", {}, {}, TEXT_CANNOT_OPEN_DIR, 1, {}},
        {"component exists", path_keys("C:\\GAMES\\NEW"), "", {}, {"GAMES"}, TEXT_CANNOT_OPEN_DIR,
         1, {"GAMES"}},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        std::string target = make_temp_dir("target_c");
        for (const std::string& d : c.dirs) fs::create_directory(target + "/" + d);
        std::vector<std::string> options = {"--drive", "A=" + demo_set() + "/disks", "--drive",
                                            "C=" + target, "--start-drive", "A"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        InstallRun run = run_installer(bin_path("install_" + GetParam()),
                                       c.edits + "F1 " + c.answers +
                                           " shot=refused Bksp shot=edited F3",
                                       options);
        ASSERT_EQ(run.status, 0) << run.output;
        Image refused = run.shot("refused"), edited = run.shot("edited");
        EXPECT_TRUE(panel_shows(refused, c.message));
        bool field0_same = same_region(refused, edited, FIELD_X, FIELD0_Y, FIELD0_W, FIELD_H);
        bool field1_same = same_region(refused, edited, FIELD_X, FIELD1_Y, FIELD1_W, FIELD_H);
        EXPECT_EQ(field0_same, c.focus != 0) << "field 0";
        EXPECT_EQ(field1_same, c.focus != 1) << "field 1";
        if (c.answers.find("question") != std::string::npos) {
            const char* question =
                c.dirs.empty() ? TEXT_ASK_DRIVE_C : TEXT_ASK_EXISTING_DIR;
            EXPECT_TRUE(panel_shows(run.shot("question"), question));
        }
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(target))
            found.push_back(fs::relative(entry.path(), target).generic_string());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.made);
    }
}

struct Accepted {
    const char* what;
    std::string edits;
    std::string answers;
    std::vector<std::string> options;
    std::vector<std::string> dirs;   // made on C: beforehand
    const char* installed;           // where the files land, below C:
};

TEST_P(InstallTarget, AcceptedPathsInstallIntoTheirDirectory) {
    static DiskSet set;
    if (set.count == 0) {
        ASSERT_TRUE(make_disk_set({{"GAME.TXT", text_data(50000, 7), 4},
                                   {"DATA.BIN", noise_data(3000, 8), 0}},
                                  1457664, &set));
    }
    ASSERT_EQ(set.count, 1);
    std::string program = patched_program(GetParam(), set.archive_size, set.unpacked_size);
    const Accepted cases[] = {
        {"no drive, Y", path_keys("VEXO"), "Y", {}, {}, "VEXO"},
        {"no drive, y", path_keys("VEXO"), "y", {}, {}, "VEXO"},
        {"two new levels", path_keys("C:\\NEW1\\NEW2"), "", {}, {}, "NEW1/NEW2"},
        {"leading backslashes", path_keys("C:\\\\\\NEW"), "", {}, {}, "NEW"},
        {"trailing backslash", path_keys("C:\\NEW\\"), "", {}, {}, "NEW"},
        {"drive letter after a blank", path_keys(" c:\\GAMES"), "", {}, {}, "GAMES"},
        {"existing directory, y", "", "y", {}, {"VEXO"}, "VEXO"},
        {"existing directory holding its namesake", "", "Y", {}, {"VEXO", "VEXO/VEXO"},
         "VEXO/VEXO"},
        {"exactly 9,437,184 bytes free", "", "", {"--free-space", "C=2304,512,8"}, {}, "VEXO"},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.what);
        std::string target = make_temp_dir("accepted_c");
        for (const std::string& d : c.dirs) fs::create_directory(target + "/" + d);
        std::vector<std::string> options = {"--drive", "A=" + set.disks, "--drive",
                                            "D=" + form_folder(), "--drive", "C=" + target,
                                            "--start-drive", "D"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        InstallRun run = run_installer(program, c.edits + "F1 " + c.answers + " Enter", options);
        ASSERT_EQ(run.status, 0) << run.output;
        expect_installed(set.files, target + "/" + c.installed);
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, InstallTarget, ::testing::Values("vga", "ega"));

}  // namespace
