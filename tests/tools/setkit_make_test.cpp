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
        // A path of two levels works here, on a fresh drive, and is warned of.
        EXPECT_EQ(m.run.output.find("warning: the install path D:\\MY\\GAME has more than one level") !=
                      std::string::npos,
                  std::string(c.folder) == "MY/GAME") << m.run.output;
        EXPECT_TRUE(panel_shows(run.shot("done"), text_install_done));
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, MakeSet, ::testing::Values("vga", "ega"));

// Floppy images: the printed command names every image of the set in order for drive
// A:, fsck.fat finds each image sound, and setkit check finds the set sound, program total
// included.
TEST(MakeMedia, ImagesThatCheckAndFsckFindSound) {
    struct Case { const char* media; size_t images; const char* label; std::string volume_1; };
    const Case cases[] = {{"1440", 2, "", "DISK 1     "}, {"720", 3, "Saga Vol 02", "SAGA VOL 02"}};
    for (const Case& c : cases) {
        std::string dir = make_temp_dir("make_images");
        std::string game = make_game(dir + "/game");
        std::vector<std::string> args = {"make", game, dir + "/set"};
        if (std::string(c.media) != "1440") args.insert(args.end(), {"--media", c.media});
        if (*c.label) args.insert(args.end(), {"--label", c.label});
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
        EXPECT_EQ(run_command_output("mdir -i " + shell_quoted(images[0]) + " ::", &output), 0);
        EXPECT_NE(output.find("Volume in drive : is " + c.volume_1), std::string::npos) << output;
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

// --media folders: one folder per floppy, disk1 with Source.001 and the form, each whose
// files take no more clusters than the floppy of --format has, given to the installer as
// a media list for the source drive.
TEST(MakeMedia, OneFolderPerFloppyWithinItsFormat) {
    struct Case { const char* format; int disks; uint64_t cluster, clusters; };
    const Case cases[] = {{"1440", 2, 512, 2847}, {"720", 3, 1024, 713}};
    for (const Case& c : cases) {
        std::string dir = make_temp_dir("make_folders");
        std::string game = make_game(dir + "/game");
        KitRun made = setkit({"make", game, dir + "/set", "--media", "folders", "--format", c.format});
        ASSERT_EQ(made.status, 0) << c.format << ": " << made.output;
        std::vector<std::string> expected;
        for (int n = 1; n <= c.disks; ++n) {
            std::string folder = dir + "/set/disks/disk" + std::to_string(n);
            expected.insert(expected.end(), {"--drive", "A=" + folder});
            std::vector<std::string> names = folder_names(folder);
            std::sort(names.begin(), names.end());
            std::vector<std::string> wanted = {n == 1 ? "INSTALL.FRM" : "", "Source.00" + std::to_string(n)};
            if (n != 1) wanted.erase(wanted.begin());
            EXPECT_EQ(names, wanted) << c.format << ": disk " << n;
            uint64_t clusters = 0;
            for (const std::string& name : names)
                clusters += (fs::file_size(folder + "/" + name) + c.cluster - 1) / c.cluster;
            EXPECT_LE(clusters, c.clusters) << c.format << ": disk " << n;
        }
        EXPECT_EQ(folder_names(dir + "/set/disks").size(), size_t(c.disks)) << c.format;
        expected.insert(expected.end(), {"--drive", "C=" + dir + "/target"});
        EXPECT_EQ(printed_options(made.output, dir + "/target"), expected) << made.output;
    }
}

// A ready form file of six images of indexed noise, which pack poorly: about 1 MB, more
// than disk 1 of a 720 KB floppy holds and less than a 1.44 MB one's.
std::string large_form(const std::string& dir) {
    Picture noise;
    noise.width = 640;
    noise.height = 400;
    for (int c = 0; c < 16; c++) noise.palette.push_back({uint8_t(c * 16), uint8_t(255 - c * 16), 99});
    std::string line = shell_quoted(bin_path("formtool")) + " pack " + shell_quoted(dir + "/LARGE.FRM");
    for (int image = 0; image < 6; image++) {
        std::string bytes = noise_data(640 * 400, unsigned(20 + image));
        noise.indices.assign(bytes.begin(), bytes.end());
        for (uint8_t& index : noise.indices) index &= 15;
        std::string path = dir + "/noise" + std::to_string(image) + ".png";
        EXPECT_TRUE(write_png(path, noise));
        line += " " + shell_quoted(path);
    }
    std::string output;
    EXPECT_EQ(run_command_output(line, &output), 0) << output;
    uint64_t size = fs::file_size(dir + "/LARGE.FRM");
    EXPECT_GT(size, 730112u);
    EXPECT_LT(size, 1457152u);
    return dir + "/LARGE.FRM";
}

// --dry-run prints the plan, the same counts and sizes that make then makes, and writes
// nothing, not even scratch in the temporary folder; values past the config block are
// named with what to cut, and the dry run's status says the set cannot be made.
TEST(MakeDryRun, PrintsThePlanAndWritesNothing) {
    const std::string path25 = "C:\\ABCDEFGH\\ABCDEFGH\\ABCD";
    const std::string large = large_form(make_temp_dir("make_dry_form"));
    struct Case {
        std::vector<std::string> options;
        int status;
        std::vector<std::string> lines;
    } cases[] = {
        {{}, 0, {"plan (nothing written): a set on 1440 KB floppy images", "disks 2",
                 "disks on 720 KB floppies: 3", "install path C:\\GAME: fits"}},
        {{"--media", "folders", "--format", "720"}, 0,
         {"plan (nothing written): a set on folders of 720 KB floppies", "disks 3",
          "disks on 1440 KB floppies: 2"}},
        {{"--install-path", path25}, 2,
         {"install path " + path25 + ": does not fit",
          "config block: 57 of 54 bytes; the five values need 57 bytes with their terminators; "
          "the block holds 54: cut 3 characters from the install path \"" + path25 + "\" (at most 22)"}},
        // A form file that only a 1.44 MB disk 1 holds: the other floppy is only reported.
        {{"--artwork", large}, 0,
         {"plan (nothing written): a set on 1440 KB floppy images", "disks 2",
          "install path C:\\GAME: fits"}},
    };
    for (const Case& c : cases) {
        std::string dir = make_temp_dir("make_dry");
        std::string game = make_game(dir + "/game");
        fs::create_directories(dir + "/tmp");
        std::string line = "TMPDIR=" + shell_quoted(dir + "/tmp") + " " + shell_quoted(bin_path("setkit")) +
                           " make " + shell_quoted(game) + " " + shell_quoted(dir + "/set") + " --dry-run";
        for (const std::string& option : c.options) line += " " + shell_quoted(option);
        std::string output;
        EXPECT_EQ(run_command_output(line, &output), c.status) << output;
        for (const std::string& wanted : c.lines)
            EXPECT_NE(("\n" + output).find("\n" + wanted + "\n"), std::string::npos) << wanted << "\n" << output;
        bool large_form = c.options.size() == 2 && c.options[1] == large;
        EXPECT_EQ(output.find("disks on 720 KB floppies: none, the form file does not fit on disk 1 (") !=
                      std::string::npos, large_form) << output;
        EXPECT_TRUE(folder_names(dir + "/tmp").empty()) << output;
        EXPECT_FALSE(fs::exists(dir + "/set")) << output;
        if (c.status != 0) continue;
        // The plan's sizes are those of the set make makes.
        std::vector<std::string> args = {"make", game, dir + "/set"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        KitRun made = setkit(args);
        ASSERT_EQ(made.status, 0) << made.output;
        KitRun shown = setkit({"stamp", dir + "/set/install_vga", "--show"});
        for (const char* key : {"archive_size ", "unpacked_size "}) {
            size_t at = shown.output.find(key);
            ASSERT_NE(at, std::string::npos) << shown.output;
            std::string value_line = shown.output.substr(at, shown.output.find('\n', at) - at);
            EXPECT_NE(("\n" + output).find("\n" + value_line + "\n"), std::string::npos) << value_line << output;
        }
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
        {"format of images", {"A.TXT"}, {"--media", "720", "--format", "720"}, "--format is the floppy of"},
        {"label of folders", {"A.TXT"}, {"--label", "GAME"}, "--label names the images"},
        // FAT tools take a label with a blank first as invalid and remove it.
        {"label with a blank first", {"A.TXT"}, {"--media", "1440", "--label", " LEAD"},
         "--label \" LEAD\" may not begin with a blank"},
        {"label of blanks", {"A.TXT"}, {"--media", "720", "--label", "   "}, "may not begin with a blank"},
        {"label with a dot", {"A.TXT"}, {"--media", "720", "--label", "A.B"}, "letters, digits, blanks"},
        {"quantize a form file", {"A.TXT"}, {"--artwork", "ART.FRM", "--quantize"},
         "--quantize reduces a picture's colours; ART.FRM is a ready form file"},
        {"two pictures", {"A.TXT"}, {"--artwork", "a.png", "--artwork", "b.png"},
         "--artwork is given twice (\"a.png\" and \"b.png\")"},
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

// Values the config block cannot hold are refused before anything is packed, with what
// to cut: here the sizes of a sparse file of 99,999,999 bytes, which arj would take long
// to pack.
TEST(MakeRefuses, ValuesPastTheBlockBeforePacking) {
    std::string dir = make_temp_dir("make_block");
    fs::create_directories(dir + "/game");
    ASSERT_TRUE(write_file(dir + "/game/BIG.DAT", ""));
    fs::resize_file(dir + "/game/BIG.DAT", 99999999);
    const std::string path25 = "C:\\ABCDEFGH\\ABCDEFGH\\ABCD";
    KitRun run = setkit({"make", dir + "/game", dir + "/set", "--install-path", path25});
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("the block holds 54: cut 5 characters from the install path \"" + path25 +
                              "\" (at most 20); the files take 99999999 bytes"),
              std::string::npos) << run.output;
    EXPECT_EQ(folder_names(dir), std::vector<std::string>{"game"});
}

// Everything the files, the artwork and the options tell is checked before arj runs, with
// status 2 naming the user's own file: run here without arj on the PATH, each refusal
// comes before the packing would fail; the sound set that closes the table reaches it.
TEST(MakeRefuses, EveryCheckBeforePacking) {
    std::string dir = make_temp_dir("make_before_packing");
    std::string game = make_game(dir + "/game");
    fs::create_directories(dir + "/huge");
    ASSERT_TRUE(write_file(dir + "/huge/BIG.DAT", ""));
    fs::resize_file(dir + "/huge/BIG.DAT", 99999999);   // sparse: more than 127 disks of 720 KB
    ASSERT_TRUE(write_file(dir + "/art.png", "not a picture"));
    Picture small;
    small.width = 320;
    small.height = 200;
    small.indices.assign(320 * 200, 1);
    small.palette = {{0, 0, 0}, {200, 40, 40}};
    ASSERT_TRUE(write_png(dir + "/small.png", small));
    const std::string large = large_form(dir);
    struct Case { const char* what; std::string game; std::vector<std::string> options; int status; std::string says; };
    const Case cases[] = {
        {"no PNG", game, {"--artwork", dir + "/art.png"}, 2, dir + "/art.png: refused as artwork"},
        {"a picture of the wrong size", game, {"--artwork", dir + "/small.png"}, 2,
         dir + "/small.png: refused as artwork"},
        {"a form larger than disk 1", game, {"--media", "720", "--artwork", large}, 2,
         large + ": its form file takes "},
        {"stored files past 127 disks", dir + "/huge", {"--media", "720", "--method", "0"}, 2,
         "the files take 99999999 bytes, more than the "},
        {"a sound set, packed next", game, {}, 1, "arj failed"},
    };
    for (const Case& c : cases) {
        std::string line = "PATH=" + shell_quoted(dir + "/no-arj") + " " + shell_quoted(bin_path("setkit")) +
                           " make " + shell_quoted(c.game) + " " + shell_quoted(dir + "/np/set");
        for (const std::string& option : c.options) line += " " + shell_quoted(option);
        std::string output;
        EXPECT_EQ(run_command_output(line, &output), c.status) << c.what << ": " << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << c.what << ": " << output;
        EXPECT_EQ(output.find(".setkit-"), std::string::npos) << c.what << ": " << output;
        EXPECT_FALSE(fs::exists(dir + "/np")) << c.what;
    }
}

// An OUTDIR that holds something is never written into; a step that fails (here formtool,
// given a picture that is no PNG) leaves no OUTDIR, no scratch folder and none of the
// parents of OUTDIR that the run made.
TEST(MakeRefuses, AndLeavesNothingHalfMade) {
    std::string dir = make_temp_dir("make_failed");
    std::string game = make_game(dir + "/game");
    ASSERT_TRUE(write_file(dir + "/art.png", "not a picture"));
    for (const std::string& out : {dir + "/set", dir + "/np1/np2/set"}) {
        KitRun bad_art = setkit({"make", game, out, "--media", "folders", "--artwork", dir + "/art.png"});
        EXPECT_EQ(bad_art.status, 2) << bad_art.output;
        EXPECT_NE(bad_art.output.find("formtool: " + dir + "/art.png: "), std::string::npos) << bad_art.output;
        std::vector<std::string> names = folder_names(dir);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"art.png", "game"})) << out;
    }

    // A set inside the game folder would be packed into the next set made from it.
    for (const std::string& inside : {game + "/set", game + "/sub/set"}) {
        KitRun nested = setkit({"make", game, inside, "--media", "folders"});
        EXPECT_EQ(nested.status, 2) << nested.output;
        EXPECT_NE(nested.output.find("is inside the game folder"), std::string::npos) << nested.output;
        EXPECT_FALSE(fs::exists(game + "/set") || fs::exists(game + "/sub"));
    }

    fs::create_directories(dir + "/full");
    ASSERT_TRUE(write_file(dir + "/full/KEEP.ME", "mine"));
    KitRun full = setkit({"make", game, dir + "/full", "--media", "folders"});
    EXPECT_EQ(full.status, 2) << full.output;
    EXPECT_EQ(folder_names(dir + "/full"), std::vector<std::string>{"KEEP.ME"});
}

// The form file on disk 1 of a set made with --media folders.
std::string set_form(const std::string& out) { return out + "/disks/disk1/INSTALL.FRM"; }

// --artwork takes a picture of many colours with --quantize, and a ready form file that is
// shipped byte for byte when the installer's loader takes it. Refusals name the picture.
TEST(MakeArtwork, QuantizedPicturesAndReadyFormFiles) {
    std::string dir = make_temp_dir("make_artwork");
    std::string game = make_game(dir + "/game");
    Picture gradient;
    gradient.width = 640;
    gradient.height = 400;
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 640; x++)
            gradient.rgb.insert(gradient.rgb.end(), {uint8_t(x * 255 / 639), uint8_t(y * 255 / 399), 60});
    ASSERT_TRUE(write_png(dir + "/many.png", gradient));
    std::string output;
    ASSERT_EQ(run_command_output(shell_quoted(bin_path("formtool")) + " pack --quantize " +
                                     shell_quoted(dir + "/READY.FRM") + " " + shell_quoted(dir + "/many.png"),
                                 &output), 0) << output;
    std::string ready = read_file(dir + "/READY.FRM");
    ASSERT_TRUE(write_file(dir + "/BROKEN.FRM", ready.substr(0, 20)));   // its directory cut short
    ASSERT_TRUE(write_file(dir + "/SHORT.FRM", ready.substr(0, ready.size() / 2)));
    Picture white;   // texts in index 15 on white
    white.width = 640;
    white.height = 400;
    white.palette = {{0, 0, 0}, {255, 255, 255}};
    white.palette.resize(16, {255, 255, 255});
    white.indices.assign(640 * 400, 1);
    ASSERT_TRUE(write_png(dir + "/white.png", white));
    struct Case {
        const char* name;
        std::vector<std::string> options;
        int status;
        std::string says;   // in make's output
    } cases[] = {
        {"many colours", {"--artwork", dir + "/many.png"}, 2, dir + "/many.png: has "},
        {"quantized", {"--artwork", dir + "/many.png", "--quantize"}, 0, "set of 2 disks"},
        {"ready form", {"--artwork", dir + "/READY.FRM"}, 0, "set of 2 disks"},
        {"damaged form", {"--artwork", dir + "/BROKEN.FRM"}, 2, dir + "/BROKEN.FRM: refused as artwork"},
        {"loads, with a note", {"--artwork", dir + "/SHORT.FRM"}, 0, dir + "/SHORT.FRM: note: truncated"},
        {"texts that read poorly", {"--artwork", dir + "/white.png"}, 0,
         dir + "/white.png: note: folder field: index 15 on its box, 1.0:1, under 3:1"},
    };
    for (const Case& c : cases) {
        std::string out = dir + "/set_" + std::to_string(&c - cases);
        std::vector<std::string> args = {"make", game, out, "--media", "folders"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        KitRun run = setkit(args);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.name << ": " << run.output;
        EXPECT_EQ(run.output.find(".setkit-"), std::string::npos) << c.name << ": " << run.output;
        if (c.status != 0) {
            EXPECT_FALSE(fs::exists(out)) << c.name;
            continue;
        }
        if (c.options[1] == dir + "/READY.FRM") {
            EXPECT_TRUE(read_file(set_form(out)) == ready) << c.name;
        }
        std::string info;
        EXPECT_EQ(run_command_output(shell_quoted(bin_path("formtool")) + " info " +
                                         shell_quoted(set_form(out)), &info), 0) << c.name << info;
    }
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
                    fs::exists(entry.path() / "scratch" / "ARJTEMP.$00"))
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
    for (const char* command : {"", "stamp", "make", "remake", "check"}) {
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
