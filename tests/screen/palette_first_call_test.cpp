// The first set_palette of a run sets the palette registers, the border and DAC entry
// 16 before its colours; a later one writes only DAC entries. This program holds this
// one test, because only the first call of a process does the set-up.
#include "screen/palette.h"
#include "adapter_probe.h"
#include "palette_probe.h"

#include <gtest/gtest.h>

namespace {

// Palette registers reversed, a grey border entry and a border register pointing elsewhere.
void scramble_attribute_state() {
    for (uint8_t i = 0; i < 16; ++i) set_attribute_register(i, uint8_t(15 - i));
    set_attribute_register(0x11, 5);
    set_dac_entry(16, {40, 40, 40});
}

TEST(SetPalette, FirstCallSetsRegistersBorderAndEntry16SecondOnlyTheDac) {
    start_graphics_mode();
    scramble_attribute_state();
    for (int p = 0; p < 4; ++p) host_set_plane_byte(p, 0, (6 >> p & 1) ? 0x80 : 0);   // pixel (0, 0): colour 6

    PaletteRGB first = make_palette([](int i) { return (i * 5 + 1) % 64; });
    set_palette(0, 16, &first);
    for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(attribute_register(i), i) << int(i);
    EXPECT_EQ(attribute_register(0x11), 16);
    EXPECT_EQ(dac_entry(16), (Rgb{0, 0, 0}));
    for (uint8_t i = 0; i < 16; ++i)
        EXPECT_EQ(dac_entry(i), (Rgb{first.level[3 * i], first.level[3 * i + 1], first.level[3 * i + 2]}));
    // As shown: colour 6 through palette register 6 to DAC entry 6 (6-bit levels widened),
    // the display on again and the border black.
    uint8_t rgb[3], border[3];
    host_pixel_rgb(0, 0, rgb);
    for (int c = 0; c < 3; ++c) {
        uint8_t level = first.level[18 + c];
        EXPECT_EQ(rgb[c], uint8_t(level << 2 | level >> 4));
    }
    host_border_rgb(border);
    EXPECT_EQ(border[0] | border[1] | border[2], 0);

    scramble_attribute_state();
    PaletteRGB second = make_palette([](int i) { return 63 - i; });
    set_palette(0, 16, &second);
    for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(attribute_register(i), 15 - i) << int(i);
    EXPECT_EQ(attribute_register(0x11), 5);
    EXPECT_EQ(dac_entry(16), (Rgb{40, 40, 40}));
    for (uint8_t i = 0; i < 16; ++i)
        EXPECT_EQ(dac_entry(i), (Rgb{second.level[3 * i], second.level[3 * i + 1], second.level[3 * i + 2]}));
}

}  // namespace
