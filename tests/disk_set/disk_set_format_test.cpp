// The disk set's one description: what mkdisks writes is what the installer, extract_arj
// and setkit read, and the Source.NNN names they make and parse agree.
#include "disk_set/disk_set_format.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The set's identity sits in the last byte and changes neither the text nor the number.
TEST(DiskSetFormat, EveryWrittenLabelReadsAsItsNumberAndSet) {
    for (int number = 1; number <= DISK_NUMBER_MAX; ++number)
        for (uint8_t set : {0x00, 0x01, 0x80, 0xFF}) {
            uint8_t label[DISK_LABEL_SIZE];
            std::memset(label, 0xAA, sizeof label);
            write_disk_label(number, set, label);
            EXPECT_EQ(disk_label_number(label), number);
            EXPECT_EQ(disk_label_set_identity(label), set);
            EXPECT_EQ(label[DISK_LABEL_SIZE - 1], set) << "the last byte holds the set";
            EXPECT_TRUE(has_disk_label_text(label));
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

}  // namespace
