// The screen in words: the texts the headless installer shows, on standard error in
// UTF-8 with their English, and the folder it installed into, or that --quiet hides them.
#include "install/install_e2e.h"

using namespace install_e2e;

namespace {

const char FORM_HELP[] = "screen: <↑↓→←> 移動游標 (<↑↓→←> move)\n";
const char FORM_LABEL[] = "screen: 安裝路徑 (Path)\n";
const char DISK_2_PROMPT[] =
    "screen: 請放入第 2片磁片於A:, 按<ESC>中斷,任何鍵繼續.. (Insert disk 2 in A: and press any key to go on (Esc stops))\n";
const char DISK_3_PROMPT[] =
    "screen: 請放入第 3片磁片於A:, 按<ESC>中斷,任何鍵繼續.. (Insert disk 3 in A: and press any key to go on (Esc stops))\n";
const char INSTALLED_TEXT[] =
    "screen: 部份音效卡在QEMM環境下會產生問題, 請改用EMM386.EXE, 並開啟128K的EMS,以供遊戲使用。...<安裝完成> "
    "(Installation complete. Sound cards may fail under QEMM: use EMM386.EXE with 128K EMS.)\n";
const char WRITE_PROTECTED[] =
    "screen: 磁片防寫。 a)放棄 r)重試 (Drive C: is write-protected. a) abort r) retry)\n";
// The failure's English names what happened, where the Big5 text says "crc error".
const char FAILED_TEXT[] = "screen: crc 錯誤! 安裝程式結束 ! (Drive C: is write-protected. The installer ends.)\n";
const char NOTHING_INSTALLED[] = "installed: nothing\n";

// Where each of lines is in output, in order; npos for the first one missing or out of order.
size_t in_order(const std::string& output, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
        at = output.find(line, at);
        if (at == std::string::npos) return at;
        at += line.size();
    }
    return at;
}

std::vector<std::string> demo_options(const std::string& target, bool quiet) {
    std::vector<std::string> options = demo_images_in_a();
    options.insert(options.end(), {"--drive", "C=" + target});
    if (quiet) options.push_back("--quiet");
    return options;
}

// The demo set installed: the form, each disk prompt with its number in both languages,
// the closing text, and at the very end the host folder of the installation.
TEST(ScreenWords, WholeInstallationTellsEveryStepAndTheFolder) {
    std::string target = make_temp_dir("words_whole");
    InstallRun run = run_installer(bin_path("install_vga"), "F1 Enter Enter Enter", demo_options(target, false));
    ASSERT_EQ(run.status, 0) << run.output;
    std::string installed = "installed: " + target + "/VEXO\n";
    EXPECT_NE(in_order(run.output, {FORM_HELP, FORM_LABEL, DISK_2_PROMPT, DISK_3_PROMPT, INSTALLED_TEXT,
                                    "headless: exit code 0", installed}),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.substr(run.output.size() - installed.size()), installed);
}

// A failure: the critical-error prompt and the failure text are told, nothing installed;
// quitting at the form installs nothing either.
TEST(ScreenWords, FailureAndQuitInstallNothing) {
    std::string target = make_temp_dir("words_failed");
    std::vector<std::string> options = demo_options(target, false);
    options.insert(options.end(), {"--fault", "C:mkdir:1:0"});
    InstallRun failed = run_installer(bin_path("install_vga"), "F1 a Enter", options);
    EXPECT_EQ(failed.status, 1) << failed.output;
    EXPECT_NE(in_order(failed.output, {FORM_HELP, WRITE_PROTECTED, FAILED_TEXT, NOTHING_INSTALLED}),
              std::string::npos)
        << failed.output;
    EXPECT_EQ(failed.output.find("installed: /"), std::string::npos) << failed.output;

    InstallRun quit = run_installer(bin_path("install_vga"), "F3", demo_options(target, false));
    EXPECT_EQ(quit.status, 0) << quit.output;
    EXPECT_NE(in_order(quit.output, {FORM_HELP, NOTHING_INSTALLED}), std::string::npos) << quit.output;
}

// --quiet: the same installation without a single screen line; the folder is still named.
TEST(ScreenWords, QuietRemovesTheScreenLines) {
    std::string target = make_temp_dir("words_quiet");
    InstallRun run = run_installer(bin_path("install_vga"), "F1 Enter Enter Enter", demo_options(target, true));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("screen:"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("installed: " + target + "/VEXO\n"), std::string::npos) << run.output;
}

}  // namespace
