// parse_config over delivered and patched config blocks.
#include "driver/installer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The block as the program is delivered, taken before any test patches it.
const std::string delivered_block(config_block, CONFIG_BLOCK_SIZE);

void load_block(const std::string& bytes) {
    std::memset(config_block, ' ', CONFIG_BLOCK_SIZE);
    std::memcpy(config_block, bytes.data(), bytes.size() < 54 ? bytes.size() : 54);
}

TEST(ParseConfig, DeliveredBlock) {
    const std::string expected = std::string("3493000") + '\0' + "6053298" + '\0' + "A:" + '\0' +
                                 "C:\\VEXO" + '\0' + "INSTALL.FRM" + '\0' + ".frm" +
                                 std::string(10, ' ') + '\0';
    EXPECT_EQ(delivered_block, expected);
    load_block(delivered_block);
    parse_config();
    EXPECT_EQ(archive_size, 3493000);
    EXPECT_EQ(unpacked_size, 6053298);
    EXPECT_STREQ(source_drive, "A:");
    EXPECT_STREQ(install_path, "C:\\VEXO");
    EXPECT_STREQ(form_file_name, "INSTALL.FRM");
}

TEST(ParseConfig, NumbersUseTheStandardConversion) {
    struct Case { const char* text; int32_t value; };
    const Case cases[] = {
        {"3493000", 3493000}, {"", 0}, {"abc", 0}, {"  42x", 42}, {"-17", -17}, {"+8", 8},
        {"999999999", 999999999},
    };
    for (const Case& c : cases) {
        std::string block = std::string(c.text) + '\0' + "5" + '\0' + "B:" + '\0' + "D:\\X" + '\0' +
                            "F.FRM" + '\0';
        load_block(block);
        parse_config();
        EXPECT_EQ(archive_size, c.value) << c.text;
        EXPECT_EQ(unpacked_size, 5) << c.text;
        EXPECT_STREQ(source_drive, "B:");
        EXPECT_STREQ(install_path, "D:\\X");
        EXPECT_STREQ(form_file_name, "F.FRM");
    }
}

// Strings longer than their buffers and fields allow are cut to those limits, so the
// field editor never meets a text longer than its field.
TEST(ParseConfig, OverlongStringsAreCutToTheirLimits) {
    std::string block = std::string("1234567890123") + '\0' + "7" + '\0' + "ABCD" + '\0' +
                        "C:\\ABCDEFGHIJKLMNOPQRSTUVWXYZ" + '\0' + "X" + '\0';
    load_block(block);
    parse_config();
    EXPECT_EQ(archive_size, 123456789);
    EXPECT_EQ(unpacked_size, 7);
    EXPECT_STREQ(source_drive, "AB");
    EXPECT_STREQ(install_path, "C:\\ABCDEFGHIJKLMNOPQRSTUV");
    EXPECT_STREQ(form_file_name, "X");

    std::string long_name = std::string("1") + '\0' + "2" + '\0' + "A:" + '\0' + "C:\\V" + '\0' +
                            "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    load_block(long_name);
    parse_config();
    EXPECT_STREQ(form_file_name, "ABCDEFGHIJKLMNOPQRS");
}

// A block without all five terminators ends its last string at the block's end; the
// walk never reads past the 54 bytes.
TEST(ParseConfig, MissingTerminatorsStopAtTheBlockEnd) {
    load_block(std::string(54, '7'));
    parse_config();
    EXPECT_EQ(archive_size, 777777777);
    EXPECT_EQ(unpacked_size, 0);
    EXPECT_STREQ(source_drive, "");
    EXPECT_STREQ(install_path, "");
    EXPECT_STREQ(form_file_name, "");
}

}  // namespace
