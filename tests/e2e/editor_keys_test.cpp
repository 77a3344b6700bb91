// The field editor in the real program: key scripts with screenshots, each compared with
// the screen drawn in-process from the expected field texts and cursor.
#include "driver/installer_run.h"

#include <gtest/gtest.h>

namespace {

const char CURSOR_OVERWRITE[] = "_";
const char CURSOR_INSERT[] = "\x16";

// What the fields must show: their texts, which one is focused, and where its cursor is.
struct FieldsState {
    std::string source, path;
    int focus;
    int cursor;            // index in the focused field
    const char* cursor_glyph;
};

std::vector<ScreenText> screen_of(const FieldsState& s) {
    std::vector<ScreenText> texts = help_texts();
    texts.push_back({208, 281, uint8_t(s.focus == 0 ? 12 : 15), s.source});
    texts.push_back({208, 321, uint8_t(s.focus == 1 ? 12 : 15), s.path});
    texts.push_back({208 + 8 * s.cursor, s.focus == 0 ? 281 : 321, 0, s.cursor_glyph});
    return texts;
}

class Editor : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        host_start_headless();
        ASSERT_TRUE(load_form_image_0(source_path("demo/INSTALL.FRM"), &form));
    }
    InstallerRun run(const std::string& keys) {
        std::string c = make_temp_dir("editor_c");
        std::string a = make_temp_dir("editor_a");
        write_file(a + "/INSTALL.FRM", read_file(source_path("demo/INSTALL.FRM")));
        InstallerRun r = run_installer("vga", keys, a, c);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(ended_in_text_mode(r)) << r.output;
        return r;
    }
    // Every shot of the run against the state expected for it.
    void expect_shots(const InstallerRun& r,
                      const std::vector<std::pair<std::string, FieldsState>>& shots) {
        for (const auto& [name, state] : shots) {
            Image shot;
            ASSERT_TRUE(load_shot(r, name, &shot)) << name;
            draw_expected_screen(&form, screen_of(state));
            std::string first;
            EXPECT_EQ(count_differences(shot, 400, &first), 0) << name << " first at " << first;
        }
    }
    static FormImage form;
};
FormImage Editor::form;

const char* const O = CURSOR_OVERWRITE;
const char* const I = CURSOR_INSERT;

// The two-character drive field: full, so typing at its end is ignored; Home then a
// letter overwrites; the text never grows past two characters.
TEST_F(Editor, DriveFieldOverwrite) {
    InstallerRun r = run("b shot=full Home \"B\" shot=home_b \"C\" shot=bc \"D\" shot=still_bc "
                         "Left Left Left shot=left End End shot=end F3");
    expect_shots(r, {
        {"full", {"A:", "C:\\VEXO", 0, 2, O}},
        {"home_b", {"B:", "C:\\VEXO", 0, 1, O}},
        {"bc", {"BC", "C:\\VEXO", 0, 2, O}},
        {"still_bc", {"BC", "C:\\VEXO", 0, 2, O}},
        {"left", {"BC", "C:\\VEXO", 0, 0, O}},
        {"end", {"BC", "C:\\VEXO", 0, 2, O}},
    });
}

// Insert mode holds across both fields; in a full field typing is refused; Backspace,
// Delete, Home and End edit the path.
TEST_F(Editor, InsertModeAndDeletingKeys) {
    InstallerRun r = run("Ins shot=bar \"Z\" shot=refused Enter shot=path Home \"D\" shot=inserted "
                         "Del shot=deleted Bksp shot=backspaced Bksp shot=at_start End Bksp "
                         "shot=last_gone Del shot=del_at_end Ins \"X\" shot=appended F3");
    expect_shots(r, {
        {"bar", {"A:", "C:\\VEXO", 0, 2, I}},
        {"refused", {"A:", "C:\\VEXO", 0, 2, I}},
        {"path", {"A:", "C:\\VEXO", 1, 7, I}},
        {"inserted", {"A:", "DC:\\VEXO", 1, 1, I}},
        {"deleted", {"A:", "D:\\VEXO", 1, 1, I}},
        {"backspaced", {"A:", ":\\VEXO", 1, 0, I}},
        {"at_start", {"A:", ":\\VEXO", 1, 0, I}},
        {"last_gone", {"A:", ":\\VEX", 1, 5, I}},
        {"del_at_end", {"A:", ":\\VEX", 1, 5, I}},
        {"appended", {"A:", ":\\VEXX", 1, 6, O}},
    });
}

// Enter, Up and Down move to the other field; Esc, Tab and F2 keep the focus and put the
// cursor back at the end of the text.
TEST_F(Editor, SwitchingAndKeepingTheFocus) {
    InstallerRun r = run("Enter shot=enter Up shot=up Down shot=down Left Left Esc shot=esc "
                         "Tab F2 shot=kept Down shot=down_again F3");
    expect_shots(r, {
        {"enter", {"A:", "C:\\VEXO", 1, 7, O}},
        {"up", {"A:", "C:\\VEXO", 0, 2, O}},
        {"down", {"A:", "C:\\VEXO", 1, 7, O}},
        {"esc", {"A:", "C:\\VEXO", 1, 7, O}},
        {"kept", {"A:", "C:\\VEXO", 1, 7, O}},
        {"down_again", {"A:", "C:\\VEXO", 0, 2, O}},
    });
}

// Ctrl+H edits like Backspace, Ctrl+M moves on like Enter, Ctrl+[ leaves like Esc; Tab
// and the other control characters do nothing.
TEST_F(Editor, ControlCharacters) {
    InstallerRun r = run("Enter Tab Ctrl+a shot=tab Ctrl+h shot=ctrl_h Left Ctrl+[ shot=ctrl_esc "
                         "Ctrl+m shot=ctrl_m F3");
    expect_shots(r, {
        {"tab", {"A:", "C:\\VEXO", 1, 7, O}},
        {"ctrl_h", {"A:", "C:\\VEX", 1, 6, O}},
        {"ctrl_esc", {"A:", "C:\\VEX", 1, 6, O}},
        {"ctrl_m", {"A:", "C:\\VEX", 0, 2, O}},
    });
}

// F1 focuses the field that its refusal names, whichever field was focused.
TEST_F(Editor, RefusalFocusesTheFieldItNames) {
    // From field 0, a path on a drive that does not exist names the path; from field 1,
    // a floppy as the target names the source drive.
    InstallerRun r = run("Enter Home \"Q\" Up F1 shot=path_named Home \"A\" F1 shot=source_named F3");
    Image path_named, source_named;
    ASSERT_TRUE(load_shot(r, "path_named", &path_named));
    ASSERT_TRUE(load_shot(r, "source_named", &source_named));
    // The fields and the cursor, outside the panel that holds the refusal.
    const struct { const Image* shot; FieldsState state; } cases[] = {
        {&path_named, {"A:", "Q:\\VEXO", 1, 7, O}},
        {&source_named, {"A:", "A:\\VEXO", 0, 2, O}},
    };
    for (const auto& c : cases) {
        draw_expected_screen(&form, screen_of(c.state));
        std::string first;
        Rect panel{200, 180, 208, 80};
        EXPECT_EQ(count_differences(*c.shot, 400, &first, panel), 0) << c.state.path << " first at " << first;
    }
}

// A refusal of F1 puts its message in the panel; 160 ticks later the editor brings the
// help text back by itself, and the focus is on the field the refusal names.
TEST_F(Editor, RefusalMessageTimesOut) {
    InstallerRun r = run("Home \"C\" Enter F1 shot=refused wait=100 shot=still wait=80 shot=restored F3");
    FieldsState state{"C:", "C:\\VEXO", 0, 2, O};
    Image refused, still, restored;
    ASSERT_TRUE(load_shot(r, "refused", &refused));
    ASSERT_TRUE(load_shot(r, "still", &still));
    ASSERT_TRUE(load_shot(r, "restored", &restored));
    draw_expected_screen(&form, screen_of(state));
    std::string first;
    // The cursor's blink phase at the timed shots is not pinned down: its cell is left out.
    Rect cursor{208 + 16, 281, 8, 16};
    EXPECT_EQ(count_differences(restored, 400, &first, cursor), 0) << "restored, first at " << first;
    EXPECT_GT(count_differences(refused, 400, &first), 0) << "the refusal shows a message";
    // After 100 ticks the message is still up: the panel as it was right after F1.
    bool panel_unchanged = true;
    for (int y = 180; y < 260; ++y)
        for (int x = 200; x < 408; ++x)
            panel_unchanged &= std::memcmp(refused.pixel(x, y), still.pixel(x, y), 3) == 0;
    EXPECT_TRUE(panel_unchanged);
}

}  // namespace
