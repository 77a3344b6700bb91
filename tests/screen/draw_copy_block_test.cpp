// copy_block: exact copies through the latches for any overlap, in both directions,
// and the GC Mode register given back with only its write mode changed.
#include "screen/draw.h"
#include "screen/text.h"
#include "adapter_probe.h"

#include <gtest/gtest.h>

namespace {

struct CopyCase {
    const char* name;
    uint16_t src_x, src_y, dst_x, dst_y, width, height;
};

const CopyCase copy_cases[] = {
    {"down and right, overlapping (backward)", 16, 10, 24, 12, 64, 20},
    {"up and left, overlapping (forward)", 24, 12, 16, 10, 64, 20},
    {"same rows, one byte right (backward)", 8, 10, 16, 10, 40, 5},
    {"same rows, one byte left (forward)", 16, 10, 8, 10, 40, 5},
    {"save below the screen", 200, 180, 200, 580, 240, 200},
    {"restore from below", 200, 580, 200, 180, 208, 80},
    {"whole rows to the editor scratch", 0, 281, 0, 400, 640, 16},
    {"x rounded down to the byte", 19, 30, 35, 33, 24, 4},
};

// The result a copy through a spare buffer gives: every plane's source bytes read
// first, then written at the destination.
Planes copied_through_buffer(const Planes& before, const CopyCase& c) {
    Planes after = before;
    uint16_t n = c.width / 8;
    for (int p = 0; p < 4; ++p) {
        std::vector<uint8_t> spare;
        for (int r = 0; r < c.height; ++r)
            for (int b = 0; b < n; ++b) spare.push_back(before[p][(c.src_y + r) * 80 + c.src_x / 8 + b]);
        size_t i = 0;
        for (int r = 0; r < c.height; ++r)
            for (int b = 0; b < n; ++b) after[p][(c.dst_y + r) * 80 + c.dst_x / 8 + b] = spare[i++];
    }
    return after;
}

TEST(CopyBlock, EqualsACopyThroughASpareBuffer) {
    for (const CopyCase& c : copy_cases) {
        start_graphics_mode();
        fill_pattern(0, 800);
        Planes before = read_planes();
        copy_block(c.src_x, c.src_y, c.dst_x, c.dst_y, c.width, c.height);
        EXPECT_TRUE(read_planes() == copied_through_buffer(before, c)) << c.name;
    }
}

// copy_block works in whatever state the text renderer and fill_bar leave.
TEST(CopyBlock, IgnoresSetResetAndBitMaskLeftByText) {
    start_graphics_mode();
    fill_pattern(0, 60);
    draw_text(0, 0, 9, "Ag");
    Planes before = read_planes();
    const CopyCase c = {"after text", 0, 0, 8, 20, 32, 16};
    copy_block(c.src_x, c.src_y, c.dst_x, c.dst_y, c.width, c.height);
    EXPECT_TRUE(read_planes() == copied_through_buffer(before, c));
}

TEST(CopyBlock, LeavesWriteMode0AndKeepsTheModeRegistersOtherBits) {
    for (uint8_t mode : {0x00, 0x08}) {
        start_graphics_mode();
        set_gc_register(5, mode);
        copy_block(0, 0, 0, 400, 80, 2);
        EXPECT_EQ(gc_register(5), mode);
        EXPECT_EQ(sequencer_register(2) & 0x0F, 0x0F);
    }
}

}  // namespace
