// One whole installation of the demo set in the real SDL2 window, on a virtual X display,
// with the keys typed through xdotool: the same script that takes the README's pictures.
#include "install/install_e2e.h"

using namespace install_e2e;

namespace {

class WindowInstall : public ::testing::TestWithParam<std::string> {};

TEST_P(WindowInstall, DemoSetInstallsInTheWindow) {
    std::string target = make_temp_dir("window_c") + "/C";
    std::string output;
    int status = run_command_output(
        "RUN_ONLY=1 PROGRAM='" + bin_path("install_" + GetParam()) + "' DEMO_DIR='" + demo_set() +
            "' TARGET_DIR='" + target + "' BUILD_DIR='" + build_dir() + "' '" +
            source_path("scripts/readme-screenshots.sh") + "'",
        &output);
    ASSERT_EQ(status, 0) << output;
    expect_installed(demo_set() + "/files", target + "/VEXO");
}

INSTANTIATE_TEST_SUITE_P(Builds, WindowInstall, ::testing::Values("vga", "ega"));

}  // namespace
