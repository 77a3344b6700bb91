// The key script language of headless runs: each kind of token, and what is refused.
#include "platform/host/headless.h"

#include <gtest/gtest.h>

namespace {

std::vector<ScriptItem> parse_ok(const std::string& text) {
    std::vector<ScriptItem> items;
    std::string error;
    EXPECT_EQ(parse_key_script(text, &items, &error), 0) << text << ": " << error;
    return items;
}

std::vector<uint16_t> codes_of(const std::string& text) {
    std::vector<uint16_t> codes;
    for (const ScriptItem& item : parse_ok(text)) {
        EXPECT_EQ(item.kind, SCRIPT_KEY) << text;
        codes.push_back(item.code);
    }
    return codes;
}

TEST(KeyScript, KeyTokens) {
    const struct { const char* text; std::vector<uint16_t> codes; } cases[] = {
        {"F1 F3 F12", {0x3B00, 0x3D00, 0x8600}},
        {"Up Down Left Right Home End PgUp PgDn Ins Del",
         {0x4800, 0x5000, 0x4B00, 0x4D00, 0x4700, 0x4F00, 0x4900, 0x5100, 0x5200, 0x5300}},
        {"Bksp Enter Esc Tab Space", {0x0E08, 0x1C0D, 0x011B, 0x0F09, 0x3920}},
        {"y Y : \\ 1", {0x1579, 0x1559, 0x273A, 0x2B5C, 0x0231}},
        {"Shift+Tab Ctrl+x Ctrl+X Alt+F4 Shift+F1", {0x0F00, 0x2D18, 0x2D18, 0x6B00, 0x5400}},
        {"\tF1\r\n\n  Esc  ", {0x3B00, 0x011B}},
        {"enter ESC shift+tab CTRL+C", {0x1C0D, 0x011B, 0x0F00, 0x2E03}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(codes_of(c.text), c.codes) << c.text;
}

TEST(KeyScript, QuotedTextTypesEachCharacter) {
    EXPECT_EQ(codes_of("\"C:\\GAME 1\""),
              (std::vector<uint16_t>{0x2E43, 0x273A, 0x2B5C, 0x2247, 0x1E41, 0x324D, 0x1245, 0x3920, 0x0231}));
    EXPECT_EQ(codes_of("\"a\\\"b\""), (std::vector<uint16_t>{0x1E61, 0x2822, 0x3062}));
    EXPECT_EQ(codes_of("\"\\\\\""), (std::vector<uint16_t>{0x2B5C}));
    EXPECT_EQ(codes_of("\"\" F1"), (std::vector<uint16_t>{0x3B00}));
}

// english, the language of the screen, stands first or not at all.
TEST(KeyScript, WaitsShotsDiskChangesAndCloseRequests) {
    std::vector<ScriptItem> items = parse_ok("english wait=0 wait=160 shot=form shot=step-2.a swap F3 close Enter");
    ASSERT_EQ(items.size(), 9u);
    EXPECT_EQ(items[0].kind, SCRIPT_ENGLISH);
    items.erase(items.begin());
    EXPECT_EQ(items[0].kind, SCRIPT_WAIT);
    EXPECT_EQ(items[0].ticks, 0u);
    EXPECT_EQ(items[1].kind, SCRIPT_WAIT);
    EXPECT_EQ(items[1].ticks, 160u);
    EXPECT_EQ(items[2].kind, SCRIPT_SHOT);
    EXPECT_EQ(items[2].name, "form");
    EXPECT_EQ(items[3].name, "step-2.a");
    EXPECT_EQ(items[4].kind, SCRIPT_SWAP);
    EXPECT_EQ(items[5].kind, SCRIPT_KEY);
    EXPECT_EQ(items[6].kind, SCRIPT_CLOSE);
    EXPECT_EQ(items[7].kind, SCRIPT_KEY);
}

TEST(KeyScript, MalformedScriptsAreRefusedWithTheirLine) {
    const struct { const char* text; const char* where; } cases[] = {
        {"F1 Foo", "line 1"},
        {"F1\nF2\nF13", "line 3"},
        {"wait=", "line 1"},
        {"wait=abc", "line 1"},
        {"wait=-1", "line 1"},
        {"wait=10x", "line 1"},
        {"wait=99999999999", "line 1"},
        {"shot=", "line 1"},
        {"shot=../escape", "line 1"},
        {"shot=/tmp/x", "line 1"},
        {"shot=.hidden", "line 1"},
        {"F1\n\"open text", "line 2"},
        {"\"ab\"cd", "line 1"},
        {"\"tab\there\"", "line 1"},
        {"\"\xe4\xb8\xad\"", "line 1"},
        {"\xe4", "line 1"},
        {"Ctrl+", "line 1"},
        {"Ctrl+1", "line 1"},
        {"Hyper+a", "line 1"},
        {"F1\nenglish", "line 2"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptItem> items;
        std::string error;
        EXPECT_EQ(parse_key_script(c.text, &items, &error), -1) << c.text;
        EXPECT_NE(error.find(c.where), std::string::npos) << c.text << ": " << error;
    }
}

}  // namespace
