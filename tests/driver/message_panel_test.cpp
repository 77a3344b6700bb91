// show_message: the 26-byte line split, the English screen's lines broken between
// words, the clean background, the message timer.
#include "driver/installer.h"
#include "driver/screen_capture.h"
#include "input/keyboard.h"
#include "platform/dos/machine_control.h"
#include "screen/display.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MessagePanel : public ::testing::Test {
protected:
    void SetUp() override {
        host_start_headless();
        host_set_time_running(0);
        set_display_mode();
        paint_pattern(200, 580, 240, 200, 1);  // the panel's clean copy
        paint_pattern(200, 180, 240, 200, 2);  // whatever the panel shows now
        background = reference_panel({});
    }
    std::vector<uint8_t> background;
};

const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

TEST_F(MessagePanel, LinesOfTwentySixBytes) {
    struct Case { std::string text; std::vector<std::string> lines; };
    const std::string a104 = alphabet + "abcdefghijklmnopqrstuvwxyz" + "0123456789!#$%&()*+,-./:;<" +
                             "=>?@[]^_{|}~0123456789abcd";
    const Case cases[] = {
        {alphabet, {alphabet}},
        {alphabet + "1", {alphabet, "1"}},
        {"short", {"short"}},
        {a104, {a104.substr(0, 26), a104.substr(26, 26), a104.substr(52, 26), a104.substr(78, 26)}},
        // Longer than the panel: cut after its four lines.
        {a104 + "overflowing text that the panel has no room for",
         {a104.substr(0, 26), a104.substr(26, 26), a104.substr(52, 26), a104.substr(78, 26)}},
    };
    for (const Case& c : cases) {
        paint_pattern(200, 180, 208, 80, 3);
        show_message(c.text.c_str(), "");
        std::vector<uint8_t> shown = panel_now();
        std::vector<const char*> lines;
        for (const std::string& l : c.lines) lines.push_back(l.c_str());
        EXPECT_EQ(shown, reference_panel(lines)) << c.text;
        EXPECT_NE(shown, background) << c.text;
    }
}

TEST_F(MessagePanel, ClosingTextGivesItsFourLines) {
    // 部份音效卡在QEMM環境下會產 / 生問題, 請改用EMM386.EXE, / 並開啟128K的EMS,以供遊戲使 /
    // 用。...<安裝完成>
    const char* lines[] = {
        "\xB3\xA1\xA5\xF7\xAD\xB5\xAE\xC4\xA5\x64\xA6\x62\x51\x45\x4D\x4D\xC0\xF4\xB9\xD2\xA4\x55\xB7\x7C\xB2\xA3",
        "\xA5\xCD\xB0\xDD\xC3\x44\x2C\x20\xBD\xD0\xA7\xEF\xA5\xCE\x45\x4D\x4D\x33\x38\x36\x2E\x45\x58\x45\x2C\x20",
        "\xA8\xC3\xB6\x7D\xB1\xD2\x31\x32\x38\x4B\xAA\xBA\x45\x4D\x53\x2C\xA5\x48\xA8\xD1\xB9\x43\xC0\xB8\xA8\xCF",
        "\xA5\xCE\xA1\x43\x2E\x2E\x2E\x3C\xA6\x77\xB8\xCB\xA7\xB9\xA6\xA8\x3E",
    };
    std::string whole = std::string(lines[0]) + lines[1] + lines[2] + lines[3];
    ASSERT_EQ(whole.size(), 95u);
    show_message(whole.c_str(), "");
    std::vector<uint8_t> shown = panel_now();
    EXPECT_EQ(shown, reference_panel({lines[0], lines[1], lines[2], lines[3]}));
}

TEST_F(MessagePanel, EmptyTextLeavesTheCleanPanel) {
    show_message("", "");
    EXPECT_EQ(panel_now(), background);
}

// The second message replaces the first entirely, also when it has fewer lines.
TEST_F(MessagePanel, SecondMessageReplacesTheFirst) {
    show_message((alphabet + alphabet + alphabet).c_str(), "");
    show_message("ok", "");
    std::vector<uint8_t> shown = panel_now();
    EXPECT_EQ(shown, reference_panel({"ok"}));
}

// On the English screen the English is drawn, each line taking the whole words that
// fit its 26 bytes, a line break where the text has one; the Big5 text is not drawn.
TEST_F(MessagePanel, EnglishScreenBreaksTheEnglishBetweenWords) {
    struct Case { std::string english; std::vector<std::string> lines; int needed; };
    const Case cases[] = {
        {"Insert disk 2 in A: and press any key to go on (Esc stops)",
         {"Insert disk 2 in A: and", "press any key to go on", "(Esc stops)"}, 3},
        // A word that ends right at the 26th byte stays on its line; the spaces at a
        // break are dropped.
        {alphabet + "   next", {alphabet, "next"}, 2},
        {"Drive A: is not ready.\na) abort  r) retry", {"Drive A: is not ready.", "a) abort  r) retry"}, 2},
        // A word longer than a line is the one thing broken inside.
        {alphabet + "XYZ tail", {alphabet, "XYZ tail"}, 2},
        // More than the panel holds: four lines are drawn.
        {"one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen "
         "sixteen seventeen eighteen",
         {"one two three four five", "six seven eight nine ten", "eleven twelve thirteen",
          "fourteen fifteen sixteen"}, 5},
    };
    host_set_english(1);
    for (const Case& c : cases) {
        paint_pattern(200, 180, 208, 80, 3);
        show_message("\xBA\xCF\xBA\xD0", c.english.c_str());  // 磁碟
        std::vector<const char*> lines;
        for (const std::string& l : c.lines) lines.push_back(l.c_str());
        EXPECT_EQ(panel_now(), reference_panel(lines)) << c.english;
        char broken[8][PANEL_LINE_BYTES + 1];
        EXPECT_EQ(english_panel_lines(c.english.c_str(), broken, 8), c.needed) << c.english;
    }
    host_set_english(0);
}

TEST_F(MessagePanel, ArmsTheMessageTimerForOneHundredSixtyTicks) {
    host_set_ticks(5000);
    show_message("x", "");
    host_set_ticks(5160);
    EXPECT_EQ(timer_expired(TIMER_MESSAGE), 0);
    host_set_ticks(5161);
    EXPECT_EQ(timer_expired(TIMER_MESSAGE), 1);
}

}  // namespace
