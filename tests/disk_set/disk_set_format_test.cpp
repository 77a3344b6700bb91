// The disk set's one description: what mkdisks writes is what the installer, extract_arj
// and setkit read, and the Source.NNN names they make and parse agree.
#include "disk_set/disk_set_format.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(DiskSetFormat, EveryWrittenLabelReadsAsItsNumber) {
    for (int number = 1; number <= DISK_NUMBER_MAX; ++number) {
        uint8_t label[DISK_LABEL_SIZE];
        std::memset(label, 0xAA, sizeof label);
        write_disk_label(number, label);
        EXPECT_EQ(disk_label_number(label), number);
        EXPECT_EQ(label[DISK_LABEL_SIZE - 1], 0) << "the spare byte is written as 0";
        EXPECT_EQ(source_disk_number(source_disk_name(number)), number);
    }
    EXPECT_EQ(source_disk_name(7), "Source.007");
}

TEST(DiskSetFormat, SourceNamesInAnyCaseWithThreeDigitsOnly) {
    struct Case { const char* name; int number; };
    const Case cases[] = {
        {"Source.001", 1}, {"SOURCE.012", 12}, {"source.127", 127}, {"Source.999", 999},
        {"Source.000", 0}, {"Source.01", 0}, {"Source.0001", 0}, {"Source.0a1", 0},
        {"Sourc3.001", 0}, {"Source-001", 0}, {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(source_disk_number(c.name), c.number) << c.name;
}

TEST(DiskSetFormat, TheConfigNumberLimitIsTheLargestOfItsDigits) {
    EXPECT_EQ(std::to_string(CONFIG_NUMBER_LARGEST).size(), size_t(CONFIG_NUMBER_DIGITS_MAX));
    EXPECT_EQ(std::to_string(CONFIG_NUMBER_LARGEST + 1).size(), size_t(CONFIG_NUMBER_DIGITS_MAX) + 1);
}

}  // namespace
