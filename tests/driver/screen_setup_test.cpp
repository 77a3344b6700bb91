// setup_screen in-process: the fade to the form's colours, the help panel it restores,
// and the critical-error handler installed with or without a form.
#include "driver/installer.h"
#include "driver/installer_run.h"
#include "platform/dos/bios.h"

#include <gtest/gtest.h>

namespace {

class ScreenSetup : public ::testing::Test {
protected:
    void SetUp() override {
        host_start_headless();
        host_clear_faults();
        floppy = make_temp_dir("setup_floppy");
        ASSERT_EQ(host_map_drive('A', floppy.c_str()), 0);
        ASSERT_EQ(host_set_current_drive('A'), 0);
        std::strcpy(form_file_name, "INSTALL.FRM");
        std::strcpy(source_drive, "A:");
        std::strcpy(install_path, "C:\\VEXO");
    }
    // The shown colour of every index, as 8-bit RGB.
    static std::vector<uint8_t> shown_colours() {
        std::vector<uint8_t> out;
        for (uint8_t i = 0; i < 16; ++i) {
            for (int p = 0; p < 4; ++p) host_set_plane_byte(p, 60 * 80, (i >> p) & 1 ? 0xFF : 0);
            uint8_t rgb[3];
            host_pixel_rgb(0, 60, rgb);
            out.insert(out.end(), rgb, rgb + 3);
        }
        return out;
    }
    std::string floppy;
};

// Ten palette steps with nine pauses of two ticks end in exactly the form's colours.
TEST_F(ScreenSetup, FadesInToTheFormPalette) {
    ASSERT_TRUE(write_file(floppy + "/INSTALL.FRM", read_file(source_path("demo/INSTALL.FRM"))));
    FormImage form;
    ASSERT_TRUE(load_form_image_0(source_path("demo/INSTALL.FRM"), &form));
    host_set_time_running(1);
    host_set_ticks(1000);
    setup_screen();
    uint32_t passed = bios_tick_count() - 1000;
    EXPECT_GE(passed, 27u);  // each pause runs out on its third tick
    EXPECT_LT(passed, 60u);
    std::vector<uint8_t> after = shown_colours();

    // The same palette set directly shows the same colours.
    set_palette(0, 16, &form.palette);
    EXPECT_EQ(after, shown_colours());
}

// The help panel brought back after a message is the one drawn at start.
TEST_F(ScreenSetup, HelpPanelComesBackAsAtStart) {
    ASSERT_TRUE(write_file(floppy + "/INSTALL.FRM", read_file(source_path("demo/INSTALL.FRM"))));
    host_set_time_running(1);
    setup_screen();
    std::vector<uint8_t> at_start = panel_now();
    show_message("\xBA\xCF\xBA\xD0\xA5\xBC\xB3\xC6\xA7\xB4\xA1\x43", "");  // 磁碟未備妥。
    EXPECT_NE(panel_now(), at_start);
    draw_help_panel();
    EXPECT_EQ(panel_now(), at_start);
}

// Without a form nothing is faded (no pauses), and disk errors still reach the prompt.
TEST_F(ScreenSetup, MissingFormStillInstallsTheCriticalErrorHandler) {
    host_set_time_running(0);
    host_set_ticks(500);
    setup_screen();
    EXPECT_EQ(bios_tick_count(), 500u);
    ASSERT_TRUE(write_file(floppy + "/SOURCE.001", "x"));
    uint32_t bells = host_bell_count();
    host_inject_fault('A', HOST_OP_OPEN, 1, 2);
    host_queue_key(0x1372);  // r
    EXPECT_NE(dos_open_file("A:SOURCE.001"), 0);
    EXPECT_EQ(host_bell_count(), bells + 1);
}

}  // namespace
