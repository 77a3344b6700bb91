// setkit remake: a set made once, read back from each kind of medium and split again onto
// other media, keeps its archive bytes and form file, checks sound with its new programs
// and installs byte for byte; a set with a disk missing is not remade.
#include "install/install_e2e.h"
#include "tools/setkit_run.h"

using namespace install_e2e;

namespace {

// The archive a folder of disks holds: each Source.NNN after its label, disk 1 first.
std::string joined_archive(const std::vector<std::string>& files) {
    std::string archive;
    for (const std::string& file : files) archive += read_file(file).substr(16);
    return archive;
}

std::string shown_value(const std::string& program, const std::string& key) {
    KitRun shown = setkit({"stamp", program, "--show"});
    size_t at = shown.output.find(key + " ");
    if (at == std::string::npos) return "";
    return shown.output.substr(at + key.size() + 1, shown.output.find('\n', at) - at - key.size() - 1);
}

TEST(Remake, EachMediumOntoOthersWithTheSameArchiveAndForm) {
    std::string dir = make_temp_dir("remake");
    fs::create_directories(dir + "/game");
    ASSERT_TRUE(write_file(dir + "/game/GAME.EXE", noise_data(1500000, 11)));
    ASSERT_TRUE(write_file(dir + "/game/README.TXT", text_data(300000, 12)));
    KitRun made = setkit({"make", dir + "/game", dir + "/old", "--media", "folders", "--install-path",
                          "D:\\GAMES", "--source-drive", "B:"});
    ASSERT_EQ(made.status, 0) << made.output;
    std::string old_disks = dir + "/old/disks";
    const std::string archive = joined_archive({old_disks + "/disk1/Source.001", old_disks + "/disk2/Source.002"});
    const std::string form = read_file(old_disks + "/disk1/INSTALL.FRM");
    fs::create_directories(dir + "/flat");
    for (const char* disk : {"/disk1", "/disk2"}) fs::copy(old_disks + disk, dir + "/flat");

    struct Case {
        const char* name;
        std::vector<std::string> from;
        std::vector<std::string> options;
        const char* made;
    } cases[] = {
        {"folders per floppy to 720 KB images", {old_disks + "/disk1", old_disks + "/disk2"},
         {"--media", "720", "--program", dir + "/old/install_vga"}, "set of 3 disks"},
        {"Source.NNN files to folders of 720 KB", {dir + "/flat/Source.002", dir + "/flat/Source.001"},
         {"--media", "folders", "--format", "720", "--program", dir + "/old/install_ega"}, "set of 3 disks"},
        // A set as make keeps it: its program beside disks/ gives the values kept.
        {"a folder of images to 1.44 MB images", {dir + "/out0/disks"}, {"--label", "AGAIN"}, "set of 2 disks"},
        {"the folder of floppies' folders to 720 KB images", {old_disks}, {"--media", "720"}, "set of 3 disks"},
    };
    for (const Case& c : cases) {
        std::string out = dir + "/out" + std::to_string(&c - cases);
        std::vector<std::string> args = {"remake"};
        args.insert(args.end(), c.from.begin(), c.from.end());
        args.push_back(out);
        args.insert(args.end(), c.options.begin(), c.options.end());
        KitRun run = setkit(args);
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find(c.made), std::string::npos) << c.name << ": " << run.output;
        EXPECT_EQ(shown_value(out + "/install_vga", "archive_size"), std::to_string(archive.size())) << c.name;
        EXPECT_EQ(shown_value(out + "/install_ega", "install_path"), "D:\\GAMES") << c.name;
        EXPECT_EQ(shown_value(out + "/install_ega", "source_drive"), "B:") << c.name;
        KitRun checked = setkit({"check", "--program", out + "/install_vga", out + "/disks"});
        bool folders = c.options[1] == "folders";
        if (folders) {
            checked = setkit({"check", "--program", out + "/install_vga", out + "/disks/disk1",
                              out + "/disks/disk2", out + "/disks/disk3"});
            EXPECT_TRUE(joined_archive({out + "/disks/disk1/Source.001", out + "/disks/disk2/Source.002",
                                        out + "/disks/disk3/Source.003"}) == archive) << c.name;
            EXPECT_TRUE(read_file(out + "/disks/disk1/INSTALL.FRM") == form) << c.name;
        }
        EXPECT_EQ(checked.status, 0) << c.name << ": " << checked.output;
        EXPECT_NE(checked.output.find("GAME.EXE: ok"), std::string::npos) << checked.output;
    }
    // The 720 KB images install with the command remake printed.
    KitRun again = setkit({"remake", old_disks + "/disk1", old_disks + "/disk2", dir + "/again", "--media",
                           "720", "--program", dir + "/old/install_vga"});
    ASSERT_EQ(again.status, 0) << again.output;
    std::string target = make_temp_dir("remake_target");
    InstallRun installed = run_installer(dir + "/again/install_vga", "F1 Enter Enter shot=done Enter",
                                         printed_options(again.output, target));
    ASSERT_EQ(installed.status, 0) << again.output << installed.output;
    expect_installed(dir + "/game", target + "/GAMES");
}

TEST(Remake, RefusesAnIncompleteSet) {
    std::string dir = make_temp_dir("remake_refused");
    fs::create_directories(dir + "/game");
    ASSERT_TRUE(write_file(dir + "/game/GAME.EXE", noise_data(1500000, 13)));
    ASSERT_EQ(setkit({"make", dir + "/game", dir + "/old", "--media", "folders"}).status, 0);
    struct Case { std::vector<std::string> args; int status; const char* says; };
    // A failed run leaves no OUTDIR, nor the parents of it that it made.
    const std::string out = dir + "/n1/n2/new";
    const std::string loose = make_temp_dir("remake_loose");
    fs::copy(dir + "/old/disks/disk1", loose);
    const Case cases[] = {
        {{"remake", dir + "/old/disks/disk2", out}, 1, "disk 1: missing"},
        // Beside disks/ stands the program, whose archive_size tells the disks' count.
        {{"remake", dir + "/old/disks/disk1", out}, 1, "disk 2 of 2 is missing"},
        {{"remake", loose, out}, 1, "disk 2 is missing: the archive goes on past disk 1"},
        {{"remake", dir + "/old/disks/disk1", dir + "/old/disks/disk2", out, "--media", "360"}, 2,
         "--media is"},
        {{"remake", out}, 2, "usage"},
    };
    for (const Case& c : cases) {
        KitRun run = setkit(c.args);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_EQ(folder_names(dir).size(), 2u) << run.output;
    }
}

// A set whose archive does not test sound is not made again under a new identity: the
// damaged entry is named with its disks and nothing is made, unless --force asks for a
// copy as it is, which keeps the damaged bytes.
TEST(Remake, RefusesADamagedArchiveUnlessForced) {
    std::string dir = make_temp_dir("remake_damaged");
    fs::create_directories(dir + "/game");
    ASSERT_TRUE(write_file(dir + "/game/GAME.EXE", noise_data(2000000, 14)));
    ASSERT_TRUE(write_file(dir + "/game/README.TXT", text_data(100000, 15)));
    ASSERT_EQ(setkit({"make", dir + "/game", dir + "/old", "--media", "folders"}).status, 0);
    const std::string disk1 = dir + "/old/disks/disk1", disk2 = dir + "/old/disks/disk2";
    std::string second = read_file(disk2 + "/Source.002");
    ASSERT_GT(second.size(), 300064u);
    second.replace(300000, 64, std::string(64, '\xff'));   // inside GAME.EXE's packed data
    ASSERT_TRUE(write_file(disk2 + "/Source.002", second));
    const std::string damaged = joined_archive({disk1 + "/Source.001", disk2 + "/Source.002"});
    struct Case { std::vector<std::string> options; int status; std::vector<std::string> says; };
    const Case cases[] = {
        {{}, 1, {"GAME.EXE: damaged (", "), packed data on disks 1-2", "README.TXT: ok",
                 "the set's archive has 1 fault (above); nothing is made (--force copies it as it is)"}},
        {{"--force"}, 0, {"GAME.EXE: damaged (", "copied as it is (--force)", "set of 2 disks"}},
    };
    for (const Case& c : cases) {
        std::string out = dir + "/new" + std::to_string(&c - cases);
        std::vector<std::string> args = {"remake", disk1, disk2, out, "--media", "folders"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        KitRun run = setkit(args);
        EXPECT_EQ(run.status, c.status) << run.output;
        for (const std::string& text : c.says)
            EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
        EXPECT_EQ(fs::exists(out), c.status == 0) << run.output;
        if (c.status == 0) {
            EXPECT_TRUE(joined_archive({out + "/disks/disk1/Source.001", out + "/disks/disk2/Source.002"}) ==
                        damaged);
        }
    }
}

}  // namespace
