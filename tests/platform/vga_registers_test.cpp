// CRTC, Attribute Controller and DAC through their ports, seen through the visible rows,
// the pixel colours and the border as the host reads them.
#include "platform/dos/bios.h"
#include "platform/dos/machine_control.h"
#include "platform/vga/vga.h"
#include "screen/crtc_400_table.h"
#include "screen/display.h"

#include <gtest/gtest.h>

#include "support/dac_ports.h"

#include <array>

namespace {

using Rgb = std::array<uint8_t, 3>;

uint8_t crtc_read(uint8_t index) {
    port_write_byte(0x3D4, index);
    return port_read_byte(0x3D5);
}
void crtc(uint8_t index, uint8_t value) { port_write_word(0x3D4, uint16_t(value << 8 | index)); }

// One attribute register, written as init_palette_registers does it, then the palette
// given back to the display.
void attribute(uint8_t index, uint8_t value) {
    port_read_byte(0x3DA);
    port_write_byte(0x3C0, index);
    port_write_byte(0x3C0, value);
    port_write_byte(0x3C0, 0x20);
}

uint8_t attribute_read(uint8_t index_byte) {
    port_read_byte(0x3DA);
    port_write_byte(0x3C0, index_byte);
    uint8_t value = port_read_byte(0x3C1);
    port_read_byte(0x3DA);
    return value;
}

// Makes pixel (0, 0) show colour index `colour`.
void paint_first_pixel(uint8_t colour) {
    for (int p = 0; p < 4; ++p) host_set_plane_byte(p, 0, (colour >> p & 1) ? 0x80 : 0x00);
}

Rgb first_pixel_rgb() {
    Rgb rgb{};
    host_pixel_rgb(0, 0, rgb.data());
    return rgb;
}

Rgb border() {
    Rgb rgb{};
    host_border_rgb(rgb.data());
    return rgb;
}

TEST(VgaCrtc, VisibleRowsOfTheThreeModesAndOfThe400LineTable) {
    const std::pair<uint8_t, int> modes[] = {{0x03, 400}, {0x10, 350}, {0x12, 480}};
    for (const auto& m : modes) {
        bios_set_video_mode(m.first);
        EXPECT_EQ(host_visible_rows(), m.second) << "mode " << int(m.first);
    }
    set_display_mode();
    EXPECT_EQ(host_video_mode(), 0x12);
    EXPECT_EQ(host_visible_rows(), 400);
    EXPECT_EQ(crtc_read(0x12), 0x8F);
    EXPECT_EQ(crtc_read(0x06), 0xBF);   // registers 0-7 took the table's values
    EXPECT_EQ(crtc_read(0x11) & 0x80, 0x80);
    EXPECT_EQ(port_read_byte(0x3CC), 0x63);   // 0xE3 with bit 7 cleared, bit 6 set
    restore_text_mode();
    EXPECT_EQ(host_video_mode(), 0x03);
    EXPECT_EQ(host_visible_rows(), 400);
}

TEST(VgaCrtc, DisplayEndTakesBits8And9FromOverflow) {
    struct Case { uint8_t end, overflow; int rows; };
    const Case cases[] = {{0x5D, 0x02, 350}, {0x8F, 0x1F, 400}, {0xDF, 0x3E, 480},
                          {0x10, 0x40, 529}, {0xC7, 0x00, 200}};
    for (const Case& c : cases) {
        bios_set_video_mode(0x12);
        crtc(0x11, 0x0C);  // protection off
        crtc(0x07, c.overflow);
        crtc(0x12, c.end);
        EXPECT_EQ(host_visible_rows(), c.rows) << std::hex << int(c.end) << " " << int(c.overflow);
    }
}

TEST(VgaCrtc, ProtectionBitGuardsRegisters0To7ButLineCompareBit) {
    bios_set_video_mode(0x12);  // Vertical Retrace End 0x8C: protected
    crtc(0x06, 0x55);
    EXPECT_EQ(crtc_read(0x06), 0x0B);
    crtc(0x07, 0x00);           // only bit 4 lands
    EXPECT_EQ(crtc_read(0x07), 0x2E);
    EXPECT_EQ(host_visible_rows(), 480);
    crtc(0x12, 0x8F);           // beyond register 7: not protected
    EXPECT_EQ(host_visible_rows(), 400);

    crtc(0x11, 0x0C);
    crtc(0x06, 0x55);
    crtc(0x07, 0x00);
    EXPECT_EQ(crtc_read(0x06), 0x55);
    EXPECT_EQ(crtc_read(0x07), 0x00);
    EXPECT_EQ(host_visible_rows(), 144);
    EXPECT_EQ(port_read_byte(0x3D4), 0x07);

    // The 400-line table written with the protection left on: registers 0-6 keep the
    // values of mode 0x12, the Overflow its display-end bits.
    bios_set_video_mode(0x12);
    for (int i = 0; i < CRTC_400_PAIRS; ++i) port_write_word(0x3D4, crtc_400_table[i]);
    EXPECT_EQ(crtc_read(0x06), 0x0B);
    EXPECT_EQ(crtc_read(0x07), 0x3E);
    EXPECT_EQ(crtc_read(0x12), 0x8F);
}

TEST(VgaAttribute, FlipFlopAlternatesIndexAndDataAndStatusReadResetsIt) {
    bios_set_video_mode(0x12);
    port_read_byte(0x3DA);
    port_write_byte(0x3C0, 0x02);
    port_write_byte(0x3C0, 0x11);
    port_write_byte(0x3C0, 0x03);   // an index again
    port_write_byte(0x3C0, 0x12);
    EXPECT_EQ(attribute_read(0x02), 0x11);
    EXPECT_EQ(attribute_read(0x03), 0x12);

    port_read_byte(0x3DA);
    port_write_byte(0x3C0, 0x04);
    port_read_byte(0x3DA);          // back to the index: 0x05 selects register 5
    port_write_byte(0x3C0, 0x05);
    port_write_byte(0x3C0, 0x2A);
    EXPECT_EQ(attribute_read(0x04), 0x04);
    EXPECT_EQ(attribute_read(0x05), 0x2A);

    port_write_byte(0x3C0, 0x31);
    EXPECT_EQ(port_read_byte(0x3C0), 0x31);  // the index byte, PAS bit included
}

TEST(VgaAttribute, PaletteAddressSourceBlanksThePictureUntilSet) {
    bios_set_video_mode(0x12);
    paint_first_pixel(15);
    EXPECT_EQ(first_pixel_rgb(), (Rgb{255, 255, 255}));
    port_read_byte(0x3DA);
    port_write_byte(0x3C0, 0x0F);   // PAS clear
    EXPECT_EQ(first_pixel_rgb(), (Rgb{0, 0, 0}));
    port_write_byte(0x3C0, 0x01);   // palette register 15 -> DAC entry 1
    EXPECT_EQ(first_pixel_rgb(), (Rgb{0, 0, 0}));
    port_write_byte(0x3C0, 0x20);
    EXPECT_EQ(first_pixel_rgb(), (Rgb{0, 0, 0xAA}));
}

TEST(VgaAttribute, ColourIndexReachesTheDacThroughTheAttributeRegisters) {
    struct Case { uint8_t colour; uint8_t reg, value; Rgb rgb; };
    // DAC entries set below: 0x01, 0x21, 0x41, 0x0F and the BIOS's EGA colours.
    const Case cases[] = {
        {6, 0xFF, 0, {0xAA, 0x55, 0x00}},      // BIOS palette: brown
        {9, 0xFF, 0, {0x55, 0x55, 0xFF}},      // light blue
        {5, 0x05, 0x01, {4, 8, 12}},           // palette register 5 -> DAC 1
        {15, 0x12, 0x01, {4, 8, 12}},          // Colour Plane Enable: 15 becomes 1
        {1, 0x14, 0x04, {16, 20, 24}},         // Colour Select bits 2-3 -> DAC bits 6-7
        {15, 0x10, 0x81, {0xAA, 0xAA, 0xFF}},  // bit 7: 0x3F & 0x0F, bits 4-5 from Colour Select (0)
    };
    for (const Case& c : cases) {
        bios_set_video_mode(0x12);
        set_dac_entry(0x01, {1, 2, 3});
        set_dac_entry(0x41, {4, 5, 6});
        paint_first_pixel(c.colour);
        if (c.reg != 0xFF) attribute(c.reg, c.value);
        EXPECT_EQ(first_pixel_rgb(), c.rgb) << "colour " << int(c.colour) << " reg " << int(c.reg);
    }

    // Mode Control bit 7 with Colour Select 0x02: DAC index = (0x3F & 0x0F) | 0x20.
    bios_set_video_mode(0x12);
    set_dac_entry(0x2F, {10, 20, 30});
    paint_first_pixel(15);
    attribute(0x10, 0x81);
    attribute(0x14, 0x02);
    EXPECT_EQ(first_pixel_rgb(), (Rgb{40, 81, 121}));

    // The PEL mask takes bits away from every DAC index: 0x3F & 0x0F.
    set_dac_entry(0x0F, {63, 0, 1});
    attribute(0x14, 0x00);
    attribute(0x10, 0x01);
    port_write_byte(0x3C6, 0x0F);
    EXPECT_EQ(first_pixel_rgb(), (Rgb{255, 0, 4}));
}

TEST(VgaAttribute, OverscanNamesTheBorderDacEntry) {
    bios_set_video_mode(0x12);
    EXPECT_EQ(border(), (Rgb{0, 0, 0}));
    set_dac_entry(16, {10, 20, 30});
    attribute(0x11, 16);
    EXPECT_EQ(border(), (Rgb{40, 81, 121}));
    EXPECT_EQ(attribute_read(0x11), 16);
}

TEST(VgaAttribute, RetraceBitsChangeSoWaitLoopsEnd) {
    int reads = 0;
    while (!(port_read_byte(0x3DA) & 0x08) && reads < 100) ++reads;
    while ((port_read_byte(0x3DA) & 0x08) && reads < 100) ++reads;
    while (!(port_read_byte(0x3DA) & 0x01) && reads < 100) ++reads;
    EXPECT_LT(reads, 100);
}

TEST(VgaDac, WritesAutoIncrementAndLevelsWidenTo8Bits) {
    bios_set_video_mode(0x12);
    // Levels 6-bit -> 8-bit: (v << 2) | (v >> 4).
    const std::pair<uint8_t, uint8_t> levels[] = {{0, 0}, {1, 4}, {16, 65}, {32, 130}, {42, 170}, {63, 255}};
    port_write_byte(0x3C8, 1);
    for (const auto& l : levels) {    // entries 1 and 2 from one run of six writes
        port_write_byte(0x3C9, l.first);
    }
    EXPECT_EQ(port_read_byte(0x3C8), 3);
    paint_first_pixel(1);
    EXPECT_EQ(first_pixel_rgb(), (Rgb{levels[0].second, levels[1].second, levels[2].second}));
    paint_first_pixel(2);
    EXPECT_EQ(first_pixel_rgb(), (Rgb{levels[3].second, levels[4].second, levels[5].second}));

    // Reads from 0x3C7's index auto-increment the same way.
    port_write_byte(0x3C7, 1);
    EXPECT_EQ(port_read_byte(0x3C7), 3);
    for (const auto& l : levels) EXPECT_EQ(port_read_byte(0x3C9), l.first);
    // Entry 3, the BIOS's cyan: red 0, green 42, blue 42.
    EXPECT_EQ(port_read_byte(0x3C9), 0x00);
    EXPECT_EQ(port_read_byte(0x3C9), 0x2A);
    EXPECT_EQ(port_read_byte(0x3C9), 0x2A);

    // The entry wraps from 255 to 0.
    set_dac_entry(255, {1, 1, 1});
    port_write_byte(0x3C9, 63);
    port_write_byte(0x3C9, 63);
    port_write_byte(0x3C9, 0);
    paint_first_pixel(0);
    EXPECT_EQ(first_pixel_rgb(), (Rgb{255, 255, 0}));
}

TEST(VgaDac, ModeSetLoadsTheSixteenStandardColours) {
    const Rgb expected[16] = {
        {0, 0, 0}, {0, 0, 0xAA}, {0, 0xAA, 0}, {0, 0xAA, 0xAA}, {0xAA, 0, 0}, {0xAA, 0, 0xAA},
        {0xAA, 0x55, 0}, {0xAA, 0xAA, 0xAA}, {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF},
        {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF},
        {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};
    for (uint8_t mode : {0x10, 0x12}) {
        bios_set_video_mode(0x12);
        set_dac_entry(7, {1, 2, 3});
        attribute(7, 0);
        bios_set_video_mode(mode);
        for (uint8_t colour = 0; colour < 16; ++colour) {
            paint_first_pixel(colour);
            EXPECT_EQ(host_pixel_index(0, 0), colour);
            EXPECT_EQ(first_pixel_rgb(), expected[colour]) << "mode " << int(mode) << " colour " << int(colour);
        }
    }
}

}  // namespace
