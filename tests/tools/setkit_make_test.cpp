// setkit make: a set made from generated files installs byte for byte with its stamped
// programs in both builds; what it refuses, and that a failed run leaves nothing behind.
#include "install/install_e2e.h"
#include "support/signal_run.h"
#include "tools/setkit_run.h"

#include <chrono>
#include <csignal>
#include <thread>

using namespace install_e2e;

namespace {

// A game folder of files that take two 1.44 MB disks.
std::string make_game(const std::string& dir) {
    fs::create_directories(dir);
    EXPECT_TRUE(write_file(dir + "/GAME.EXE", noise_data(1500000, 1)));
    EXPECT_TRUE(write_file(dir + "/README.TXT", text_data(200000, 2)));
    EXPECT_TRUE(write_file(dir + "/CHUNK.DAT", text_data(32768, 3)));
    EXPECT_TRUE(write_file(dir + "/EMPTY", ""));
    return dir;
}

struct Made {
    std::string game, out;
    KitRun run;
};

Made make_set(const std::vector<std::string>& options) {
    Made m;
    std::string dir = make_temp_dir("make_set");
    m.game = make_game(dir + "/game");
    m.out = dir + "/set";
    std::vector<std::string> args = {"make", m.game, m.out, "--media", "folders"};
    args.insert(args.end(), options.begin(), options.end());
    m.run = setkit(args);
    return m;
}

class MakeSet : public ::testing::TestWithParam<std::string> {};

// The host options of the install command make printed, with DIR replaced by target.
std::vector<std::string> printed_options(const std::string& output, const std::string& target) {
    size_t at = output.find("install it with:\n  ");
    EXPECT_NE(at, std::string::npos) << output;
    if (at == std::string::npos) return {};
    std::istringstream words(output.substr(at, output.find('\n', at + 20) - at).substr(20));
    std::vector<std::string> options;
    std::string word;
    words >> word;   // the program
    while (words >> word) {
        if (word.size() >= 4 && word.compare(word.size() - 4, 4, "=DIR") == 0)
            word = word.substr(0, word.size() - 3) + target;
        options.push_back(word);
    }
    return options;
}

// Installed with the options make printed, from the disks it made, with its programs.
TEST_P(MakeSet, InstallsByteForByteWithItsPrograms) {
    struct Case { std::vector<std::string> options; const char* folder; };
    const Case cases[] = {
        {{}, "GAME"},
        {{"--method", "4", "--install-path", "D:\\MY\\GAME", "--source-drive", "B:"}, "MY/GAME"},
    };
    for (const Case& c : cases) {
        Made m = make_set(c.options);
        ASSERT_EQ(m.run.status, 0) << m.run.output;
        EXPECT_NE(m.run.output.find("set of 2 disks"), std::string::npos) << m.run.output;
        std::string target = make_temp_dir("make_target");
        InstallRun run = run_installer(m.out + "/install_" + GetParam(), "F1 Enter shot=done Enter",
                                       printed_options(m.run.output, target));
        ASSERT_EQ(run.status, 0) << m.run.output << run.output;
        expect_installed(m.game, target + "/" + c.folder);
        EXPECT_TRUE(panel_shows(run.shot("done"), text_install_done));
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, MakeSet, ::testing::Values("vga", "ega"));

// Floppy images: the printed command names every image of the set in order for drive
// A:, fsck.fat finds each image sound, and setkit check finds the set sound, program total
// included.
TEST(MakeMedia, ImagesThatCheckAndFsckFindSound) {
    struct Case { const char* media; size_t images; };
    const Case cases[] = {{"1440", 2}, {"720", 3}};
    for (const Case& c : cases) {
        std::string dir = make_temp_dir("make_images");
        std::string game = make_game(dir + "/game");
        std::vector<std::string> args = {"make", game, dir + "/set"};
        if (std::string(c.media) != "1440") args.insert(args.end(), {"--media", c.media});
        KitRun made = setkit(args);
        ASSERT_EQ(made.status, 0) << c.media << ": " << made.output;
        std::vector<std::string> options = printed_options(made.output, dir + "/target");
        std::vector<std::string> expected, images;
        for (size_t n = 1; n <= c.images; ++n) {
            images.push_back(dir + "/set/disks/disk" + std::to_string(n) + ".img");
            expected.insert(expected.end(), {"--drive", "A=" + images.back()});
        }
        expected.insert(expected.end(), {"--drive", "C=" + dir + "/target"});
        EXPECT_EQ(options, expected) << c.media << ": " << made.output;
        EXPECT_EQ(folder_names(dir + "/set/disks").size(), c.images) << c.media;
        std::string output;
        for (const std::string& image : images)
            EXPECT_EQ(run_command_output("fsck.fat -n " + shell_quoted(image), &output), 0) << output;
        std::vector<std::string> check = {"check", "--program", dir + "/set/install_vga"};
        check.insert(check.end(), images.begin(), images.end());
        KitRun checked = setkit(check);
        EXPECT_EQ(checked.status, 0) << c.media << ": " << checked.output;
        EXPECT_NE(checked.output.find(images[0] + ":SOURCE.001: disk 1, "), std::string::npos)
            << checked.output;
        for (const char* entry : {"GAME.EXE: ok", "README.TXT: ok", "CHUNK.DAT: ok", "EMPTY: ok"})
            EXPECT_NE(checked.output.find(entry), std::string::npos) << checked.output;
    }
}

TEST(MakeRefuses, WhatCannotBeInstalled) {
    struct Case { const char* what; std::vector<std::string> files; std::vector<std::string> options;
                  const char* reason; };
    const Case cases[] = {
        {"sub-folder", {"A.TXT", "LEVELS/L1.DAT"}, {}, "LEVELS is a sub-folder"},
        {"long name", {"A.TXT", "LONGNAME12.TXT"}, {}, "LONGNAME12.TXT is not a DOS 8.3"},
        {"two dots", {"A.B.C"}, {}, "A.B.C is not a DOS 8.3"},
        {"same to DOS", {"a.txt", "A.TXT"}, {}, "are the same name to DOS"},
        {"the installer's temp.arj", {"A.TXT", "TEMP.ARJ"}, {}, "TEMP.ARJ: the installer deletes it"},
        {"temp.arj in small letters", {"temp.arj"}, {}, "temp.arj: the installer deletes it"},
        {"Big5 name", {"A.TXT", "\xa4\xa4.TXT"}, {}, "\xa4\xa4.TXT: the installer clears bit 7 of its bytes and installs it as $$.TXT"},
        {"UTF-8 name", {"\xe4\xb8\xad\xe6\x96\x87.TXT"}, {}, "cannot create the file d8-f\\x16\\x07.TXT"},
        {"device name", {"A.TXT", "CON.TXT"}, {}, "CON.TXT is a DOS device name"},
        {"bare device name", {"nul"}, {}, "nul is a DOS device name"},
        {"empty folder", {}, {}, "has no files"},
        {"method", {"A.TXT"}, {"--method", "5"}, "--method is 0 to 4"},
        {"media", {"A.TXT"}, {"--media", "360"}, "--media is"},
        {"install path", {"A.TXT"}, {"--install-path", "A:\\GAME"}, "hard-disk drive"},
        {"source drive", {"A.TXT"}, {"--source-drive", "C:"}, "A: or B:"},
        {"unknown option", {"A.TXT"}, {"--disks", "3"}, "usage"},
    };
    for (const Case& c : cases) {
        std::string dir = make_temp_dir("make_refused");
        fs::create_directories(dir + "/game");
        for (const std::string& f : c.files) {
            fs::create_directories(fs::path(dir + "/game/" + f).parent_path());
            ASSERT_TRUE(write_file(dir + "/game/" + f, "data"));
        }
        std::vector<std::string> args = {"make", dir + "/game", dir + "/set", "--media", "folders"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        KitRun run = setkit(args);
        EXPECT_EQ(run.status, 2) << c.what << ": " << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << c.what << ": " << run.output;
        EXPECT_EQ(folder_names(dir), std::vector<std::string>{"game"}) << c.what;
    }
}

// An OUTDIR that holds something is never written into; a step that fails (here formtool,
// given a picture that is no PNG) leaves no OUTDIR and no scratch folder.
TEST(MakeRefuses, AndLeavesNothingHalfMade) {
    std::string dir = make_temp_dir("make_failed");
    std::string game = make_game(dir + "/game");
    ASSERT_TRUE(write_file(dir + "/art.png", "not a picture"));
    KitRun bad_art = setkit({"make", game, dir + "/set", "--media", "folders", "--artwork",
                             dir + "/art.png"});
    EXPECT_EQ(bad_art.status, 1) << bad_art.output;
    EXPECT_NE(bad_art.output.find("formtool"), std::string::npos) << bad_art.output;
    std::vector<std::string> names = folder_names(dir);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"art.png", "game"}));

    fs::create_directories(dir + "/full");
    ASSERT_TRUE(write_file(dir + "/full/KEEP.ME", "mine"));
    KitRun full = setkit({"make", game, dir + "/full", "--media", "folders"});
    EXPECT_EQ(full.status, 2) << full.output;
    EXPECT_EQ(folder_names(dir + "/full"), std::vector<std::string>{"KEEP.ME"});
}

// A signal while arj packs a large game into the scratch folder: setkit stops arj,
// removes the scratch folder with what it holds and ends as shells expect of the
// signal; nothing appears beside the game afterwards either (arj writes no more).
TEST(MakeRefuses, ASignalLeavesNothingHalfMade) {
    const struct { int signal_number; int status; } cases[] = {{SIGTERM, 143}, {SIGINT, 130}, {SIGHUP, 129}};
    for (const auto& c : cases) {
        SCOPED_TRACE(strsignal(c.signal_number));
        std::string dir = make_temp_dir("make_signal");
        fs::create_directories(dir + "/game");
        ASSERT_TRUE(write_file(dir + "/game/BIG.DAT", noise_data(30000000, 4)));
        auto arj_writing = [&] {
            for (const auto& entry : fs::directory_iterator(dir))
                if (entry.path().filename().string().rfind("set.setkit-", 0) == 0 &&
                    fs::exists(entry.path() / "ARJTEMP.$00"))
                    return true;
            return false;
        };
        std::string run_dir = make_temp_dir("make_signal_run");
        SignalledRun run = run_until_signalled({bin_path("setkit"), "make", dir + "/game", dir + "/set"}, run_dir,
                                               c.signal_number, arj_writing);
        ASSERT_TRUE(run.caught) << "the run ended first, status " << run.status;
        EXPECT_EQ(run.status, c.status) << read_file(run_dir + "/output.txt");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(folder_names(dir), std::vector<std::string>{"game"});
    }
}

TEST(Setkit, EveryCommandAnswersHelp) {
    for (const char* command : {"", "stamp", "make", "check"}) {
        std::vector<std::string> args;
        if (*command) args.push_back(command);
        args.push_back("--help");
        KitRun run = setkit(args);
        EXPECT_EQ(run.status, 0) << command;
        EXPECT_EQ(run.output.find("usage: setkit " + std::string(command)), 0u) << run.output;
    }
    EXPECT_EQ(setkit({}).status, 2);
    EXPECT_EQ(setkit({"pack"}).status, 2);
}

}  // namespace
