// The English screen (--english, or english first in the key script), with the real
// programs headless: at each stage of an installation, at a wrong disk, a disk error and
// a failure, the installer's own texts are drawn in English in the places of the Big5
// ones over the form's artwork, every panel message broken between words; the EGA build
// shows rows 0-349 as the VGA build does.
#include "driver/installer_run.h"
#include "install/install_e2e.h"

#include <map>

namespace {

namespace fs = std::filesystem;

struct Build { const char* name; int rows; };
const Build builds[] = {{"vga", 400}, {"ega", 350}};

const std::vector<ScreenText> FORM_TEXTS = {
    {200, 180, 15, "<\x18\x19\x1A\x1B> move"},
    {200, 200, 15, "<F1> install"},
    {200, 220, 15, "<F3> quit"},
    {208, 265, 14, "Source"},
    {208, 305, 14, "Path"},
    {208, 281, 12, "A:"},       // field 0 is edited, its cursor up
    {208, 321, 15, "C:\\VEXO"},
    {224, 281, 0, "_"},
};

// The panel's lines, 20 rows apart from its top.
std::vector<ScreenText> panel(const std::vector<std::string>& lines) {
    std::vector<ScreenText> texts;
    for (size_t i = 0; i < lines.size(); ++i) texts.push_back({200, int(180 + 20 * i), 15, lines[i]});
    return texts;
}

// One stage: the expected texts over the artwork, the bars filled over them, and the
// rectangles compared (the rest holds what the stage does not pin down, the overall bar's
// width part way through the copy, the name of the last entry).
struct Stage {
    const char* shot;
    std::vector<ScreenText> texts;
    std::vector<int> full_bars;  // top rows of the bars filled to their end
    std::vector<Rect> compared;
    // The extraction's caption of the full bar 1, drawn again as each entry starts, at a
    // width of the bar the stage does not pin down: the glyphs left of it are drawn over
    // the filled bar, those right of it inverted with the rest.
    ScreenText redrawn_caption = {0, 0, 0, ""};
};

const Rect WHOLE = {0, 0, 640, 400};
const Rect PANEL = {200, 180, 208, 80};
// The panel, the labels and the fields cleared by the copy, above and below bar 1.
const Rect ABOVE_BAR1 = {200, 180, 240, 100};
const Rect BELOW_BAR1 = {200, 296, 240, 84};

int differences_in(const Image& shot, int rows, const std::vector<Rect>& rects, std::string* first) {
    int differences = 0;
    for (const Rect& r : rects)
        for (int y = r.y; y < r.y + r.h && y < rows; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                uint8_t rgb[3];
                host_pixel_rgb(x, y, rgb);
                if (std::memcmp(rgb, shot.pixel(x, y), 3) != 0 && differences++ == 0)
                    *first = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
            }
    return differences;
}

void expect_stage(const FormImage& form, const Build& build, const std::string& shot_dir, const Stage& stage) {
    Image shot;
    ASSERT_TRUE(load_png(shot_dir + "/" + stage.shot + ".png", &shot)) << build.name << " " << stage.shot;
    ASSERT_EQ(shot.height, build.rows);
    const ScreenText& caption = stage.redrawn_caption;
    std::string first;
    int least = -1;
    for (int width = 0; width <= (caption.text.empty() ? 0 : BAR_W); width += BAR_STEP_PX) {
        draw_expected_screen(&form, stage.texts);
        for (int y : stage.full_bars) fill_bar(BAR_X, uint16_t(y), BAR_W, BAR_H, COLOUR_BAR_COPY);
        if (!caption.text.empty()) {
            draw_text(uint16_t(caption.x), BAR1_Y, caption.colour, caption.text.c_str());
            fill_bar(BAR_X, BAR1_Y, uint16_t(width), BAR_H, COLOUR_BAR_EXTRACT);
            draw_text(uint16_t(caption.x), BAR1_Y, caption.colour, caption.text.c_str());
            fill_bar(uint16_t(BAR_X + width), BAR1_Y, uint16_t(BAR_W - width), BAR_H, COLOUR_BAR_EXTRACT);
        }
        int differences = differences_in(shot, build.rows, stage.compared, &first);
        if (least < 0 || differences < least) least = differences;
    }
    EXPECT_EQ(least, 0) << build.name << " " << stage.shot << " first at " << first;
}

struct ScriptedRun { std::vector<std::string> options; std::string keys; int status; std::vector<Stage> stages; };

std::vector<ScriptedRun> runs(const std::string& target) {
    std::vector<std::string> demo = install_e2e::demo_images_in_a();
    std::vector<std::string> without_disk_2 = {"--drive", "A=" + install_e2e::demo_set() + "/A/disk1.img",
                                               "--drive", "A=" + install_e2e::demo_set() + "/A/disk3.img"};
    // The drives and more options, drive C: a new folder.
    auto with = [&](std::vector<std::string> drives, const std::string& c, std::vector<std::string> more) {
        fs::create_directories(c);
        drives.insert(drives.end(), {"--drive", "C=" + c});
        drives.insert(drives.end(), more.begin(), more.end());
        return drives;
    };
    std::vector<ScreenText> copy_disk_1 = panel({"Insert disk 2 in A: and", "press any key to go on", "(Esc stops)"});
    copy_disk_1.insert(copy_disk_1.end(), {{288, 280, 15, "Total"}, {288, 320, 15, "Disk 1"}});
    std::vector<ScreenText> copy_disk_2 = panel({"Insert disk 3 in A: and", "press any key to go on", "(Esc stops)"});
    copy_disk_2.insert(copy_disk_2.end(), {{288, 280, 15, "Total"}, {288, 320, 15, "Disk 2"}});
    std::vector<ScreenText> done =
        panel({"Installation complete.", "Sound cards may fail under", "QEMM: use EMM386.EXE with", "128K EMS."});
    fs::create_directories(target + "/exists/VEXO");
    return {
        // The whole road: the form, each next-disk prompt over the copy's bars, the end.
        {with(demo, target + "/whole", {}),
         "english wait=2 shot=form F1 shot=disk2 Enter shot=disk3 Enter shot=done Enter", 0,
         {{"form", FORM_TEXTS, {}, {WHOLE}},
          {"disk2", copy_disk_1, {BAR2_Y}, {ABOVE_BAR1, BELOW_BAR1}},
          {"disk3", copy_disk_2, {BAR2_Y}, {ABOVE_BAR1, BELOW_BAR1}},
          {"done", done, {}, {{200, 180, 240, 116}}, {320 - 4 * 9, BAR1_Y, 15, "Unpacking"}}}},
        // --english does what the script's english does.
        {with(demo, target + "/option", {"--english"}), "wait=2 shot=form F3", 0,
         {{"form", FORM_TEXTS, {}, {WHOLE}}}},
        // The install folder exists; disk 2 is missing, then Esc.
        {with(without_disk_2, target + "/exists", {}), "english F1 shot=question y Enter shot=wrong Esc shot=stopped Enter",
         1,
         {{"question", panel({"Folder exists. Press Y to", "install into it, any other", "key to enter another path."}),
           {}, {PANEL}},
          {"wrong", panel({"Wrong disk! Insert disk 2", "in A: and press any key to", "go on (Esc stops)"}), {}, {PANEL}},
          {"stopped", panel({"Stopped: you pressed Esc.", "The installer ends."}), {}, {PANEL}}}},
        // A write-protected C:, then abort.
        {with(demo, target + "/protected", {"--fault", "C:mkdir:1:0"}), "english F1 shot=prompt a shot=failed Enter", 1,
         {{"prompt", panel({"Drive C: is", "write-protected.", "a) abort  r) retry"}), {}, {PANEL}},
          {"failed", panel({"Drive C: is", "write-protected.", "The installer ends."}), {}, {PANEL}}}},
    };
}

TEST(EnglishScreen, EveryStageInBothBuildsInTheChinesePlaces) {
    FormImage form;
    host_start_headless();
    ASSERT_TRUE(load_form_image_0(source_path("demo/INSTALL.FRM"), &form));
    std::map<std::string, Image> vga_shots;
    for (const Build& build : builds) {
        std::string target = make_temp_dir("english_c");
        std::vector<ScriptedRun> all = runs(target);
        for (size_t i = 0; i < all.size(); ++i) {
            const ScriptedRun& r = all[i];
            InstallerRun run = run_headless(bin_path(std::string("install_") + build.name), r.keys, r.options);
            ASSERT_EQ(run.status, r.status) << build.name << " " << r.keys << "\n" << run.output;
            for (const Stage& stage : r.stages) {
                expect_stage(form, build, run.shot_dir, stage);
                // The EGA screen is the VGA screen's first 350 rows.
                std::string key = std::to_string(i) + stage.shot;
                Image shot;
                ASSERT_TRUE(load_png(run.shot_dir + "/" + stage.shot + ".png", &shot));
                if (build.rows == 400) {
                    vga_shots[key] = shot;
                } else {
                    const Image& vga = vga_shots[key];
                    ASSERT_EQ(vga.height, 400) << key;
                    EXPECT_TRUE(std::equal(shot.rgb.begin(), shot.rgb.end(), vga.rgb.begin())) << key;
                }
            }
        }
    }
}

}  // namespace
