// The picture the front ends show: vga_render_rgb, the border, the change count and
// the PNG screenshot read back.
#include "platform/dos/bios.h"
#include "platform/dos/machine_control.h"
#include "platform/vga/vga.h"
#include "platform/vga/vga_render.h"
#include "screen/display.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include "support/dac_ports.h"

#include <vector>

namespace {

std::vector<uint8_t> render() {
    std::vector<uint8_t> rgb(size_t(640) * vga_visible_rows() * 3);
    vga_render_rgb(rgb.data());
    return rgb;
}

// A picture whose colour index depends on x and y: plane p's byte at row y, column b.
void draw_test_pattern(int rows) {
    for (int y = 0; y < rows; ++y)
        for (int b = 0; b < 80; ++b)
            for (int p = 0; p < 4; ++p)
                host_set_plane_byte(p, uint16_t(y * 80 + b), uint8_t((y * 7 + b * 13) * (p + 1) + p * 0x35));
}

TEST(VgaRender, EachPixelShowsItsPlaneBitsThroughPaletteAndDac) {
    set_display_mode();
    ASSERT_EQ(vga_visible_rows(), 400);
    // Pixel (9, 399): byte 399 * 80 + 1, bit 6; colour 0b1010 = 10.
    host_set_plane_byte(1, 399 * 80 + 1, 0x40);
    host_set_plane_byte(3, 399 * 80 + 1, 0x40);
    set_dac_entry(0x3A, {63, 32, 1});  // colour 10 shows DAC entry 0x3A in the BIOS palette
    std::vector<uint8_t> rgb = render();
    ASSERT_EQ(rgb.size(), size_t(640 * 400 * 3));
    const uint8_t* pixel = &rgb[(size_t(399) * 640 + 9) * 3];
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 130);
    EXPECT_EQ(pixel[2], 4);
    EXPECT_EQ(host_pixel_index(9, 399), 10);
    for (int x : {8, 10}) {
        const uint8_t* beside = &rgb[(size_t(399) * 640 + x) * 3];
        EXPECT_EQ(beside[0] | beside[1] | beside[2], 0) << "x " << x;
    }
}

TEST(VgaRender, BlackWhilePaletteSourceIsClearAndInTextMode) {
    bios_set_video_mode(0x10);
    draw_test_pattern(350);
    std::vector<uint8_t> shown = render();
    ASSERT_EQ(shown.size(), size_t(640 * 350 * 3));
    EXPECT_TRUE(shown != std::vector<uint8_t>(shown.size(), 0));

    port_read_byte(0x3DA);
    port_write_byte(0x3C0, 0x00);
    EXPECT_TRUE(render() == std::vector<uint8_t>(shown.size(), 0));
    port_write_byte(0x3C0, 0x00);
    port_write_byte(0x3C0, 0x20);
    EXPECT_TRUE(render() == shown);

    bios_set_video_mode(0x83);  // text mode, memory kept: still a blank 80x25 screen
    ASSERT_EQ(vga_visible_rows(), 400);
    EXPECT_TRUE(render() == std::vector<uint8_t>(size_t(640 * 400 * 3), 0));
    uint8_t border[3] = {1, 1, 1};
    vga_border_rgb(border);
    EXPECT_EQ(border[0] | border[1] | border[2], 0);
}

TEST(VgaRender, ChangeCountGrowsOnlyWhenThePictureMayChange) {
    bios_set_video_mode(0x12);
    struct Step { const char* what; void (*act)(); bool changes; };
    const Step steps[] = {
        {"plane write on the last visible row", [] { video_write_byte(479 * 80 + 79, 0xFF); }, true},
        {"plane write below the visible rows", [] { video_write_byte(480 * 80, 0xFF); }, false},
        {"host plane write", [] { host_set_plane_byte(2, 0, 0x01); }, true},
        {"read", [] { video_read_byte(0); }, false},
        {"Graphics Controller register", [] { port_write_word(0x3CE, 0x0F01); }, false},
        {"write with Map Mask 0", [] { port_write_word(0x3C4, 0x0002); video_write_byte(0, 1); }, false},
        {"DAC entry", [] { set_dac_entry(3, {1, 2, 3}); }, true},
        {"palette register", [] { port_read_byte(0x3DA); port_write_byte(0x3C0, 0x01); port_write_byte(0x3C0, 0x02); }, true},
        {"palette back to the display", [] { port_write_byte(0x3C0, 0x20); }, true},
        {"CRTC register that keeps the rows", [] { port_write_word(0x3D4, 0x0013 | 0x2800); }, false},
        {"CRTC display end", [] { port_write_word(0x3D4, 0x8F12); }, true},
        {"mode set", [] { bios_set_video_mode(0x12); }, true},
    };
    for (const Step& s : steps) {
        uint32_t before = vga_change_count();
        s.act();
        if (s.changes)
            EXPECT_GT(vga_change_count(), before) << s.what;
        else
            EXPECT_EQ(vga_change_count(), before) << s.what;
    }
}

TEST(VgaScreenshot, PngHoldsTheRenderedPixelsExactly) {
    for (uint8_t mode : {0x10, 0x12}) {
        bios_set_video_mode(mode);
        int rows = host_visible_rows();
        draw_test_pattern(rows);
        for (int i = 0; i < 16; ++i)
            set_dac_entry(uint8_t(i), {uint8_t(i * 4), uint8_t(63 - i), uint8_t(i * 3 + 1)});
        for (int i = 0; i < 16; ++i) {
            port_read_byte(0x3DA);
            port_write_byte(0x3C0, uint8_t(i));
            port_write_byte(0x3C0, uint8_t(i));
        }
        port_write_byte(0x3C0, 0x20);

        std::string path = make_temp_dir("vga_screenshot") + "/shot.png";
        ASSERT_EQ(host_write_screenshot(path.c_str()), 0);
        Image image;
        ASSERT_TRUE(load_png(path, &image));
        ASSERT_EQ(image.width, 640);
        ASSERT_EQ(image.height, rows);
        EXPECT_TRUE(image.rgb == render()) << "mode " << int(mode);
        for (int y : {0, rows / 2, rows - 1}) {
            for (int x : {0, 333, 639}) {
                uint8_t expected[3];
                host_pixel_rgb(x, y, expected);
                const uint8_t* got = image.pixel(x, y);
                EXPECT_EQ(got[0], expected[0]);
                EXPECT_EQ(got[1], expected[1]);
                EXPECT_EQ(got[2], expected[2]);
            }
        }
    }
}

TEST(VgaScreenshot, UnwritablePathFails) {
    bios_set_video_mode(0x12);
    std::string path = make_temp_dir("vga_screenshot_bad") + "/missing/shot.png";
    EXPECT_NE(host_write_screenshot(path.c_str()), 0);
    EXPECT_FALSE(file_exists(path));
}

}  // namespace
