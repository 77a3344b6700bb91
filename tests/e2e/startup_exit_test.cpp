// How the programs start and end: F3, a fused config block, a missing or damaged form.
#include "driver/installer_run.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const char* const builds[] = {"vga", "ega"};

std::vector<std::string> folder_listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The first floppy: the form file and the first disk file; it must come through a run
// untouched.
std::string make_floppy(const std::string* form) {
    std::string a = make_temp_dir("floppy");
    write_file(a + "/SOURCE.001", "BRISKLOOM DISK\x01" + std::string(100, 'x'));
    if (form) write_file(a + "/INSTALL.FRM", *form);
    return a;
}

const std::string demo_form = read_file(source_path("demo/INSTALL.FRM"));

TEST(StartupExit, F3ReturnsToTextModeAndTouchesNoFile) {
    for (const char* build : builds) {
        std::string a = make_floppy(&demo_form);
        std::string floppy_before = read_file(a + "/SOURCE.001");
        std::string c = make_temp_dir("target");
        InstallerRun run = run_installer(build, "Home b End Enter F3", a, c);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(ended_in_text_mode(run)) << run.output;
        EXPECT_EQ(folder_listing(c), std::vector<std::string>{}) << build;
        EXPECT_EQ(folder_listing(a), (std::vector<std::string>{"INSTALL.FRM", "SOURCE.001"})) << build;
        EXPECT_EQ(read_file(a + "/SOURCE.001"), floppy_before) << build;
        EXPECT_EQ(read_file(a + "/INSTALL.FRM"), demo_form) << build;
    }
}

// A copy of the program whose config block begins "FUSE:" ends at once: exit 0, the
// display mode never changed and the keyboard never read (so no screenshot is taken).
TEST(StartupExit, FusedConfigBlockEndsBeforeTheScreen) {
    const std::string delivered = std::string("3493000") + '\0' + "6053298" + '\0' + "A:" + '\0' +
                                  "C:\\VEXO" + '\0' + "INSTALL.FRM" + '\0' + ".frm" +
                                  std::string(10, ' ') + '\0';
    for (const char* build : builds) {
        std::string binary = read_file(bin_path(std::string("install_") + build));
        size_t at = binary.find(delivered);
        ASSERT_NE(at, std::string::npos) << build;
        ASSERT_EQ(binary.find(delivered, at + 1), std::string::npos) << build;
        binary.replace(at, 5, "FUSE:");
        std::string dir = make_temp_dir("fused");
        std::string copy = dir + "/install_fused";
        ASSERT_TRUE(write_file(copy, binary));
        ASSERT_EQ(run_command("chmod +x '" + copy + "'"), 0);

        std::string c = make_temp_dir("fused_c");
        InstallerRun run = run_installer(build, "shot=reached F3", make_floppy(&demo_form), c, copy);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(ended_in_text_mode(run)) << run.output;
        EXPECT_FALSE(file_exists(run.shot_dir + "/reached.png")) << build;
        EXPECT_EQ(folder_listing(c), std::vector<std::string>{});
    }
}

// Without a usable form the screen stays blank in the mode's own colours, but the main
// loop runs: the field editor draws the focused field, and F3 leaves.
TEST(StartupExit, MissingOrDamagedFormStillReachesTheMainLoop) {
    const std::string& form = demo_form;
    std::string truncated = form.substr(0, 10);
    std::string wrong_magic = form;
    wrong_magic[3] = 'X';
    std::string no_images = form;
    no_images[16] = 0;  // an image count of 0: the form opens, image 0 cannot be loaded
    no_images[17] = 0;
    const struct { const char* name; const std::string* bytes; } cases[] = {
        {"missing", nullptr}, {"wrong magic", &wrong_magic}, {"no images", &no_images},
        {"truncated", &truncated},
    };
    for (const char* build : builds) {
        for (const auto& k : cases) {
            InstallerRun run = run_installer(build, "wait=1 shot=loop Home \"C\" F1 shot=refused F3",
                                             make_floppy(k.bytes),
                                             make_temp_dir("noform_c"));
            EXPECT_EQ(run.status, 0) << build << " " << k.name << run.output;
            EXPECT_TRUE(ended_in_text_mode(run)) << build << " " << k.name << run.output;
            Image shot;
            ASSERT_TRUE(load_shot(run, "loop", &shot)) << build << " " << k.name;

            // Field 0 in its edit colour on the blank screen, the cursor after it.
            std::vector<ScreenText> texts = {{208, 281, 12, "A:"}, {224, 281, 0, "_"}};
            if (std::string(k.name) == "no images") {
                texts = help_texts();
                texts.push_back({208, 281, 12, "A:"});
                texts.push_back({208, 321, 15, "C:\\VEXO"});
                texts.push_back({224, 281, 0, "_"});
            }
            draw_expected_screen(nullptr, texts);
            std::string first;
            EXPECT_EQ(count_differences(shot, shot.height, &first), 0)
                << build << " " << k.name << " first at " << first;

            // F1 works too: its refusal of the drive "C:" is shown in the panel.
            Image refused;
            ASSERT_TRUE(load_shot(run, "refused", &refused)) << build << " " << k.name;
            int panel_changes = 0;
            for (int y = 180; y < 260; ++y)
                for (int x = 200; x < 408; ++x)
                    panel_changes += std::memcmp(shot.pixel(x, y), refused.pixel(x, y), 3) != 0;
            EXPECT_GT(panel_changes, 0) << build << " " << k.name;
        }
    }
}

}  // namespace
