// The two fonts as data: the rows the cursor, the help line's arrows and a few letters
// depend on, the rules every ASCII glyph keeps, and the Big5 glyphs the texts need.
#include "screen/text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

const struct { uint8_t code; uint8_t rows[16]; } telling_glyphs[] = {
    {0x16, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7F, 0x7F, 0x7F, 0x00, 0x00, 0x00, 0x00}},
    {0x18, {0x00, 0x00, 0x00, 0x18, 0x3C, 0x7E, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x00, 0x00, 0x00, 0x00}},
    {0x19, {0x00, 0x00, 0x00, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x7E, 0x3C, 0x18, 0x00, 0x00, 0x00, 0x00}},
    {0x1A, {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x06, 0x7F, 0x06, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {0x1B, {0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x30, 0x7F, 0x30, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {0x41, {0x00, 0x00, 0x00, 0x08, 0x1C, 0x36, 0x63, 0x63, 0x7F, 0x63, 0x63, 0x63, 0x00, 0x00, 0x00, 0x00}},
    {0x5F, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00}},
    {0x67, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3B, 0x66, 0x66, 0x66, 0x3E, 0x06, 0x66, 0x3C, 0x00, 0x00}},
};

const uint8_t* glyph(int code) { return &ascii_font[code * 16]; }

// The rows of a glyph that hold any pixel, as a set of row numbers.
std::set<int> ink_rows(int code) {
    std::set<int> rows;
    for (int r = 0; r < 16; ++r)
        if (glyph(code)[r]) rows.insert(r);
    return rows;
}

TEST(AsciiFont, TellingGlyphsByteForByte) {
    for (const auto& t : telling_glyphs)
        for (int r = 0; r < 16; ++r)
            EXPECT_EQ(glyph(t.code)[r], t.rows[r]) << "code " << int(t.code) << " row " << r;
}

TEST(AsciiFont, Row15BlankEverywhereRow14OnlyFor08And0ABelow80) {
    for (int c = 0; c < 256; ++c) EXPECT_EQ(glyph(c)[15], 0) << c;
    for (int c = 0; c < 0x80; ++c) {
        if (c == 0x08 || c == 0x0A) EXPECT_NE(glyph(c)[14], 0) << c;
        else EXPECT_EQ(glyph(c)[14], 0) << c;
    }
}

TEST(AsciiFont, CapitalsAndDigitsOnBaseline11) {
    std::string tall = "ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789";
    for (char ch : tall) {
        std::set<int> rows = ink_rows(ch);
        ASSERT_FALSE(rows.empty()) << ch;
        EXPECT_EQ(*rows.begin(), 3) << ch;
        EXPECT_EQ(*rows.rbegin(), 11) << ch;
    }
    std::set<int> q = ink_rows('Q');
    EXPECT_EQ(*q.begin(), 3);
    EXPECT_EQ(*q.rbegin(), 12);   // the tail
}

TEST(AsciiFont, LowerCaseXHeightAndDescenders) {
    for (char ch : std::string("acemnorsuvwxz")) {
        std::set<int> rows = ink_rows(ch);
        EXPECT_EQ(*rows.begin(), 6) << ch;
        EXPECT_EQ(*rows.rbegin(), 11) << ch;
    }
    for (char ch : std::string("gjpqy")) EXPECT_EQ(*ink_rows(ch).rbegin(), 13) << ch;
    for (char ch : std::string("bdhkl")) EXPECT_EQ(*ink_rows(ch).begin(), 3) << ch;
}

TEST(AsciiFont, PrintableAsciiAndControlPicturesHaveInk) {
    for (int c = 0x01; c < 0x7F; ++c) {
        if (c == ' ') EXPECT_TRUE(ink_rows(c).empty());
        else EXPECT_FALSE(ink_rows(c).empty()) << c;
    }
}

// Every double-byte character of the program's texts (as Big5 bytes), one text a line.
const char* const program_texts[] = {
    "\xbd\xd0\xb1\x4e\xb9\x43\xc0\xb8\xaa\xba\xba\xcf\xa4\xf9\xac\x4d\xb9\xb3\xc0\xc9\xa1\x42ZIP "
    "\xc0\xc9\xa9\xce\xb8\xea\xae\xc6\xa7\xa8\xa9\xec\xa9\xf1\xa8\xec\xb3\x6f\xb8\xcc",  // 請將遊戲的磁片映像檔、ZIP 檔或資料夾拖放到這裡
    "\xb8\xd1\xc0\xa3\xc1\x59....",  // 解壓縮....
    "crc \xbf\xf9\xbb\x7e! \xa6\x77\xb8\xcb\xb5\x7b\xa6\xa1\xb5\xb2\xa7\xf4 !",  // crc 錯誤! 安裝程式結束 !
    "\xb3\xa1\xa5\xf7\xad\xb5\xae\xc4\xa5\x64\xa6\x62QEMM\xc0\xf4\xb9\xd2\xa4\x55\xb7\x7c\xb2\xa3"
    "\xa5\xcd\xb0\xdd\xc3\x44, \xbd\xd0\xa7\xef\xa5\xce" "EMM386.EXE, \xa8\xc3\xb6\x7d\xb1\xd2"
    "128K\xaa\xba" "EMS,\xa5\x48\xa8\xd1\xb9\x43\xc0\xb8\xa8\xcf\xa5\xce\xa1\x43...<\xa6\x77\xb8\xcb"
    "\xa7\xb9\xa6\xa8>",  // 部份音效卡在QEMM環境下會產生問題, 請改用EMM386.EXE, 並開啟128K的EMS,以供遊戲使用。...<安裝完成>
    "a)\xa9\xf1\xb1\xf3 r)\xad\xab\xb8\xd5",  // a)放棄 r)重試
    "\xba\xcf\xa4\xf9\xa8\xbe\xbc\x67\xa1\x43",  // 磁片防寫。
    "\xba\xcf\xba\xd0\xa5\xbc\xb3\xc6\xa7\xb4\xa1\x43",  // 磁碟未備妥。
    "\xab\xfc\xa5\x4f\xa6\xb3\xbb\x7e\xa1\x43",  // 指令有誤。
    "\xb8\xea\xae\xc6\xbf\xf9\xbb\x7e(CRC)",  // 資料錯誤(CRC)
    "\xba\xcf\xba\xd0\xb7\x6a\xb4\x4d\xa6\xb3\xbb\x7e\xa1\x43",  // 磁碟搜尋有誤。
    "\xba\xcf\xba\xd0\xab\xac\xba\x41\xa6\xb3\xbb\x7e\xa1\x43",  // 磁碟型態有誤。
    "\xa7\xe4\xa4\xa3\xa8\xec\xba\xcf\xb0\xcf\xa1\x43",  // 找不到磁區。
    "\xbe\xf7\xa5\xce\xa7\xb9\xa1\x43",  // 機用完。 (the rest of 印表機紙張用完。 has no glyph)
    "\xbc\x67\xa4\x4a\xa5\xa2\xb1\xd1\xa1\x43",  // 寫入失敗。
    "\xc5\xaa\xa8\xfa\xa5\xa2\xb1\xd1\xa1\x43",  // 讀取失敗。
    "\xba\xcf\xba\xd0\xa6\xb3\xbb\x7e\xa1\x43",  // 磁碟有誤。
    "> \xb2\xbe\xb0\xca\xb4\xe5\xbc\xd0",  // > 移動游標
    "<F1> \xb6\x7d\xa9\x6c\xa6\x77\xb8\xcb",  // <F1> 開始安裝
    "<F3> \xb5\xb2\xa7\xf4\xa6\x77\xb8\xcb\xb5\x7b\xa6\xa1",  // <F3> 結束安裝程式
    "\xa5\xc0\xa4\xf9\xba\xcf\xba\xd0",  // 母片磁碟
    "\xa6\x77\xb8\xcb\xb8\xf4\xae\x7c",  // 安裝路徑
    "\xab\xfc\xa9\x77\xa5\xc0\xa4\xf9\xba\xcf\xba\xd0\xbe\xf7\xb5\x4c\xaa\x6b\xa8\xcf\xa5\xce",  // 指定母片磁碟機無法使用
    "\xa8\x53\xa6\xb3\xab\xfc\xa9\x77\xa6\x77\xb8\xcb\xba\xcf\xba\xd0\xbe\xf7  \xad\x6e\xa8\xcf"
    "\xa5\xce C: \xb6\xdc ?(Y/N)",  // 沒有指定安裝磁碟機  要使用 C: 嗎 ?(Y/N)
    "\xbd\xd0\xad\xab\xb7\x73\xbf\xe9\xa4\x4a\xba\xcf\xba\xd0\xbd\x73\xb8\xb9",  // 請重新輸入磁碟編號
    "\xa5\xbb\xb9\x43\xc0\xb8\xb6\xc8\xa4\xe4\xb4\xa9\xb5\x77\xba\xd0",  // 本遊戲僅支援硬碟
    "\xb5\x77\xba\xd0\xbf\xf9\xbb\x7e, \xbd\xd0\xad\xab\xb7\x73\xbf\xe9\xa4\x4a\xba\xcf\xba\xd0"
    "\xb8\xf4\xae\x7c",  // 硬碟錯誤, 請重新輸入磁碟路徑
    "\xa6\xb9\xb5\x77\xba\xd0\xae\x65\xb6\x71\xa4\xa3\xa8\xac 9Mega Byte ! \xbd\xd0\xad\xab\xb7\x73"
    "\xbf\xe9\xa4\x4a\xba\xcf\xba\xd0\xb8\xf4\xae\x7c !",  // 此硬碟容量不足 9Mega Byte ! 請重新輸入磁碟路徑 !
    "\xb5\x77\xba\xd0\xa4\x77\xa6\xb3\xa4\x40\xa6\x50\xa6\x57\xa5\xd8\xbf\xfd, \xad\x6e\xa6\x77"
    "\xb8\xcb\xa9\xf3\xa6\xb9\xa5\xd8\xbf\xfd\xa4\xa4\xb6\xdc?",  // 硬碟已有一同名目錄, 要安裝於此目錄中嗎?
    "\xb5\x4c\xaa\x6b\xb6\x7d\xb1\xd2\xa6\xb9\xa5\xd8\xbf\xfd, \xbd\xd0\xad\xab\xb7\x73\xbf\xe9"
    "\xa4\x4a\xa4\x40\xa6\xb8",  // 無法開啟此目錄, 請重新輸入一次
    "\xa7\xb9\xa6\xa8\xab\xd7",  // 完成度
    "\xba\xcf\xa4\xf9\xa7\xc7\xb8\xb9\xbf\xf9\xbb\x7e! \xbd\xd0\xa9\xf1\xa4\x4a\xb2\xc4 %d\xa4\xf9"
    "\xba\xcf\xa4\xf9\xa9\xf3%s, \xab\xf6<ESC>\xa4\xa4\xc2\x5f,\xa5\xf4\xa6\xf3\xc1\xe4\xc4\x7e"
    "\xc4\xf2..",  // 磁片序號錯誤! 請放入第 %d片磁片於%s, 按<ESC>中斷,任何鍵繼續..
    "\xc5\xaa\xa8\xfa\xba\xcf\xa4\xf9\xb8\xea\xae\xc6...",  // 讀取磁片資料...
    "\xba\xcf\xa4\xf9 %d",  // 磁片 %d
    "\xb8\xd1\xc0\xa3\xa7\xb9\xa6\xa8\xab\xd7",  // 解壓完成度
};

TEST(GlyphTable, HoldsEveryDoubleByteCharacterOfTheTextsOnce) {
    std::set<uint16_t> codes;
    for (int i = 0; i < glyph_count; ++i) {
        uint16_t code = uint16_t(glyph_table[i].lead << 8 | glyph_table[i].trail);
        EXPECT_TRUE(codes.insert(code).second) << "code " << std::hex << code << " twice";
        EXPECT_GE(glyph_table[i].lead, 0x80);
    }
    EXPECT_EQ(glyph_count, 137);
    for (const char* text : program_texts) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
        for (; *p; ++p) {
            if (*p < 0x80) continue;
            uint16_t code = uint16_t(p[0] << 8 | p[1]);
            EXPECT_EQ(codes.count(code), 1u) << std::hex << code << " in " << text;
            ++p;
        }
    }
}

TEST(GlyphTable, EveryGlyphHasInkWithinItsCell) {
    for (int i = 0; i < glyph_count; ++i) {
        int ink = 0;
        for (uint8_t b : glyph_table[i].rows) ink += b != 0;
        EXPECT_GT(ink, 0) << i;
    }
}

}  // namespace
