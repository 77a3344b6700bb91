// The installer's screen after start-up, in both builds, against the form's own image
// with the help texts, the labels and the fields drawn over it.
#include "driver/installer_run.h"

#include <gtest/gtest.h>

namespace {

struct Build { const char* name; int rows; };
const Build builds[] = {{"vga", 400}, {"ega", 350}};

// Field 0 in its edit colour with the overwrite cursor after "A:", field 1 at rest.
std::vector<ScreenText> start_screen_texts(bool cursor_up) {
    std::vector<ScreenText> texts = help_texts();
    texts.push_back({208, 281, 12, "A:"});
    texts.push_back({208, 321, 15, "C:\\VEXO"});
    if (cursor_up) texts.push_back({224, 281, 0, "_"});
    return texts;
}

TEST(StartupScreen, ArtworkAndTextsAfterTheFadeInBothBuilds) {
    FormImage form;
    host_start_headless();
    ASSERT_TRUE(load_form_image_0(source_path("demo/INSTALL.FRM"), &form));
    for (const Build& build : builds) {
        std::string c = make_temp_dir("startup_c");
        std::string a = make_temp_dir("startup_a");
        ASSERT_TRUE(write_file(a + "/INSTALL.FRM", read_file(source_path("demo/INSTALL.FRM"))));
        // The cursor is drawn on entry and stays up for the first two blink periods (a
        // period ends when its 9 ticks have passed, on the 10th); then it is down for one
        // period and up for the next. Shots well inside each phase.
        const struct { const char* shot; int at_tick; bool cursor_up; } shots[] = {
            {"t2", 2, true}, {"t15", 15, true}, {"t25", 25, false}, {"t35", 35, true},
            {"t45", 45, false},
        };
        std::string keys;
        int now = 0;
        for (const auto& s : shots) {
            keys += "wait=" + std::to_string(s.at_tick - now) + " shot=" + s.shot + " ";
            now = s.at_tick;
        }
        InstallerRun run = run_installer(build.name, keys + "F3", a, c);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(ended_in_text_mode(run)) << run.output;

        for (const auto& s : shots) {
            Image shot;
            ASSERT_TRUE(load_shot(run, s.shot, &shot)) << build.name << " " << s.shot;
            ASSERT_EQ(shot.width, 640);
            ASSERT_EQ(shot.height, build.rows);
            draw_expected_screen(&form, start_screen_texts(s.cursor_up));
            std::string first;
            EXPECT_EQ(count_differences(shot, build.rows, &first), 0)
                << build.name << " " << s.shot << " first at " << first;
        }
    }
}

}  // namespace
