// setkit check on a set made by setkit make: a sound set, and copies with a damaged byte,
// a missing disk, wrong labels and a wrong total.
#include "disk_set/disk_set_format.h"
#include "install/install_e2e.h"
#include "tools/setkit_run.h"

using namespace install_e2e;

namespace {

// Three 1.44 MB disks: FIRST.BIN on disk 1, SECOND.BIN from disk 1 to disk 3.
const std::string& sound_set() {
    static std::string out;
    if (out.empty()) {
        std::string dir = make_temp_dir("check_set");
        fs::create_directories(dir + "/game");
        EXPECT_TRUE(write_file(dir + "/game/FIRST.BIN", noise_data(1000000, 7)));
        EXPECT_TRUE(write_file(dir + "/game/SECOND.BIN", noise_data(2000000, 8)));
        EXPECT_TRUE(write_file(dir + "/game/THIRD.TXT", text_data(50000, 9)));
        KitRun made = setkit({"make", dir + "/game", dir + "/set", "--media", "folders"});
        EXPECT_EQ(made.status, 0) << made.output;
        EXPECT_NE(made.output.find("set of 3 disks"), std::string::npos) << made.output;
        out = dir + "/set";
    }
    return out;
}

// The set's disks, made one folder per floppy, gathered into one folder.
const std::string& flat_disks() {
    static std::string flat;
    if (flat.empty()) {
        flat = make_temp_dir("check_flat");
        for (const char* disk : {"disk1", "disk2", "disk3"})
            fs::copy(sound_set() + "/disks/" + disk, flat);
    }
    return flat;
}

// A copy of the set's disks, to be damaged.
std::string disks_copy() {
    std::string dir = make_temp_dir("check_disks");
    fs::copy(flat_disks(), dir);
    return dir;
}

void poke(const std::string& path, size_t at, char value) {
    std::string data = read_file(path);
    ASSERT_LT(at, data.size());
    data[at] = value;
    ASSERT_TRUE(write_file(path, data));
}

bool has_line(const std::string& output, const std::string& line) {
    return ("\n" + output).find("\n" + line + "\n") != std::string::npos;
}

TEST(Check, SoundSet) {
    std::string disks = flat_disks();
    KitRun run = setkit({"check", "--program", sound_set() + "/install_ega", disks});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(has_line(run.output, disks + "/Source.001: disk 1, 1428976 bytes: ok")) << run.output;
    EXPECT_TRUE(has_line(run.output, disks + "/Source.002: disk 2, 1457648 bytes: ok")) << run.output;
    for (const char* entry : {"FIRST.BIN: ok", "SECOND.BIN: ok", "THIRD.TXT: ok"})
        EXPECT_TRUE(has_line(run.output, entry)) << run.output;
    EXPECT_NE(run.output.find("bytes: ok, the archive_size of"), std::string::npos) << run.output;
    // The disks named one by one give the same, and so do the folders make wrote.
    KitRun files = setkit({"check", disks + "/Source.003", disks + "/Source.001", disks + "/Source.002"});
    EXPECT_EQ(files.status, 0) << files.output;
    std::string floppies = sound_set() + "/disks/";
    KitRun folders = setkit({"check", floppies + "disk1", floppies + "disk2", floppies + "disk3"});
    EXPECT_EQ(folders.status, 0) << folders.output;
    EXPECT_TRUE(has_line(folders.output, floppies + "disk2/Source.002: disk 2, 1457648 bytes: ok"))
        << folders.output;
    // The folder of those folders, as make keeps the set, is one argument.
    KitRun kept = setkit({"check", sound_set() + "/disks"});
    EXPECT_EQ(kept.status, 0) << kept.output;
    EXPECT_EQ(kept.output, folders.output);
}

// A set whose last disk is not given: named as missing, of how many when the program's
// archive_size tells.
TEST(Check, AMissingLastDiskIsNamed) {
    std::string floppies = sound_set() + "/disks/";
    const struct { std::vector<std::string> program; const char* line; } cases[] = {
        {{}, "disk 3 is missing: the archive goes on past disk 2, the last disk given"},
        {{"--program", sound_set() + "/install_vga"}, "disk 3 of 3 is missing"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"check", floppies + "disk1", floppies + "disk2"};
        args.insert(args.end(), c.program.begin(), c.program.end());
        KitRun run = setkit(args);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_TRUE(has_line(run.output, c.line)) << run.output;
        EXPECT_EQ(run.output.find("truncated archive"), std::string::npos) << run.output;
    }
}

// A disk whose label names another set's identity (its last byte) is named as such; two
// sets made from the same folder get identities of their own, seen in the images' volume
// serial numbers (the labels' one byte of it differs but for 1 pair in 255).
TEST(Check, NamesADiskFromAnotherSet) {
    std::string mixed = disks_copy();
    std::string theirs = read_file(mixed + "/Source.002");
    EXPECT_EQ(theirs[15], read_file(mixed + "/Source.001")[15]);
    EXPECT_NE(theirs[15], 0) << "a set made by make has an identity";
    poke(mixed + "/Source.002", 15, char(theirs[15] == '\x01' ? 2 : 1));
    KitRun run = setkit({"check", mixed});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(has_line(run.output, mixed + "/Source.002: disk 2: from another set")) << run.output;
    EXPECT_NE(run.output.find(mixed + "/Source.003: disk 3, "), std::string::npos) << run.output;

    std::string dir = make_temp_dir("check_other_set");
    fs::create_directories(dir + "/small");
    ASSERT_TRUE(write_file(dir + "/small/ONE.TXT", text_data(1000, 4)));
    std::vector<std::string> serials;
    for (const char* set : {"/a", "/b"}) {
        ASSERT_EQ(setkit({"make", dir + "/small", dir + set}).status, 0);
        std::string output;
        ASSERT_EQ(run_command_output("mdir -i " + shell_quoted(dir + set + "/disks/disk1.img") + " ::", &output), 0);
        size_t at = output.find("Serial Number is ");
        ASSERT_NE(at, std::string::npos) << output;
        serials.push_back(output.substr(at + 17, 9));
    }
    EXPECT_NE(serials[0], serials[1]);
}

// Images of two sets made from the same folder whose labels were made to agree: the
// volume serials, which carry 24 bits of the identity, still tell the stray disk.
TEST(Check, ImagesOfAnotherSetByTheirSerials) {
    std::string dir = make_temp_dir("check_serials");
    for (const char* set : {"/a", "/b"})
        ASSERT_EQ(setkit({"make", sound_set() + "/../game", dir + set}).status, 0);
    const std::string label = std::string(DISK_LABEL_TEXT) + '\x02';
    std::string ours = read_file(dir + "/a/disks/disk2.img"), theirs = read_file(dir + "/b/disks/disk2.img");
    size_t our_label = ours.find(label), their_label = theirs.find(label);
    ASSERT_NE(our_label, std::string::npos);
    ASSERT_NE(their_label, std::string::npos);
    theirs[their_label + 15] = ours[our_label + 15];
    ASSERT_TRUE(write_file(dir + "/b/disks/disk2.img", theirs));
    KitRun run = setkit({"check", dir + "/a/disks/disk1.img", dir + "/b/disks/disk2.img", dir + "/a/disks/disk3.img"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(has_line(run.output, dir + "/b/disks/disk2.img:SOURCE.002: disk 2: from another set (its volume serial)"))
        << run.output;
    EXPECT_NE(run.output.find(dir + "/a/disks/disk3.img:SOURCE.003: disk 3, "), std::string::npos) << run.output;
}

TEST(Check, DamagedByteNamesTheEntryAndItsDisks) {
    struct Case { const char* disk; size_t at; std::vector<std::string> lines; const char* damaged; };
    const Case cases[] = {
        {"Source.001", 16 + 500000, {"SECOND.BIN: ok", "THIRD.TXT: ok"},
         "FIRST.BIN: damaged ("},
        {"Source.002", 16 + 100000, {"FIRST.BIN: ok"}, "SECOND.BIN: damaged ("},
    };
    for (const Case& c : cases) {
        std::string disks = disks_copy();
        std::string path = disks + "/" + c.disk;
        std::string data = read_file(path);
        poke(path, c.at, char(data[c.at] ^ 0x20));
        KitRun run = setkit({"check", disks});
        EXPECT_EQ(run.status, 1) << run.output;
        for (const std::string& line : c.lines) EXPECT_TRUE(has_line(run.output, line)) << run.output;
        size_t at = run.output.find(c.damaged);
        ASSERT_NE(at, std::string::npos) << run.output;
        std::string line = run.output.substr(at, run.output.find('\n', at) - at);
        EXPECT_NE(line.find(c.disk == std::string("Source.001") ? "packed data on disk 1"
                                                                : "packed data on disks 1-3"),
                  std::string::npos)
            << line;
    }
}

TEST(Check, DiskFaults) {
    struct Case { const char* what; const char* disk; size_t at; char value; std::string line; };
    const Case cases[] = {
        {"missing", "Source.002", 0, 0, "disk 2: missing"},
        {"wrong number", "Source.003", 14, 4, "/Source.003: its label says disk 4, its name disk 3"},
        {"wrong text", "Source.001", 13, 'X', "/Source.001: no BRISKLOOM DISK label"},
        {"label in small letters", "Source.001", 0, 'b', ""},
    };
    for (const Case& c : cases) {
        std::string disks = disks_copy();
        if (c.value == 0) fs::remove(disks + "/" + c.disk);
        else poke(disks + "/" + c.disk, c.at, c.value);
        KitRun run = setkit({"check", disks});
        if (c.line.empty()) {
            EXPECT_EQ(run.status, 0) << c.what << ": " << run.output;
            continue;
        }
        EXPECT_EQ(run.status, 1) << c.what << ": " << run.output;
        EXPECT_TRUE(has_line(run.output, (c.line[0] == '/' ? disks : "") + c.line))
            << c.what << ": " << run.output;
        EXPECT_TRUE(has_line(run.output, "archive: not tested, the disks are not a whole set"))
            << run.output;
    }
}

// The same files on 1.44 MB images, read through the image reader: a damaged byte of
// an entry's data and a damaged header are found inside the images and put on their
// disks; an image that holds no Source.NNN is refused.
TEST(Check, DiskImages) {
    std::string dir = make_temp_dir("check_images");
    fs::copy(sound_set() + "/../game", dir + "/game");
    ASSERT_EQ(setkit({"make", dir + "/game", dir + "/set"}).status, 0);
    std::vector<std::string> args = {"check"};
    for (const char* image : {"disk1.img", "disk2.img", "disk3.img"})
        args.push_back(dir + "/set/disks/" + image);
    KitRun run = setkit(args);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(has_line(run.output, args[2] + ":SOURCE.002: disk 2, 1457648 bytes: ok")) << run.output;
    // Disk 1's image holds the form file, loaded from it as from the start drive.
    std::vector<std::string> with_program = args;
    with_program.insert(with_program.begin() + 1, {"--program", dir + "/set/install_vga"});
    KitRun checked = setkit(with_program);
    EXPECT_EQ(checked.status, 0) << checked.output;
    EXPECT_TRUE(has_line(checked.output, "form file INSTALL.FRM on disk 1: ok")) << checked.output;

    // A folder of images without a Source.001 stands for its images, packed ones and
    // containers of them too, as it does for the installer's drive A:.
    std::string packed = dir + "/packed", disks = dir + "/set/disks";
    fs::create_directories(packed);
    fs::copy_file(disks + "/disk1.img", packed + "/disk1.img");
    ASSERT_EQ(run_command("cd " + shell_quoted(disks) + " && gzip -c disk2.img >" +
                          shell_quoted(packed + "/disk2.img.gz") + " && zip -q " +
                          shell_quoted(packed + "/disk3.zip") + " disk3.img"), 0);
    KitRun folder = setkit({"check", packed});
    EXPECT_EQ(folder.status, 0) << folder.output;
    EXPECT_TRUE(has_line(folder.output, packed + "/disk2.img.gz:SOURCE.002: disk 2, 1457648 bytes: ok"))
        << folder.output;
    EXPECT_NE(folder.output.find(packed + "/disk3.zip:disk3.img:SOURCE.003: disk 3, "), std::string::npos)
        << folder.output;
    fs::remove_all(packed);

    struct Case { const char* image; std::string find; size_t past; std::string line; };
    const Case cases[] = {
        {"disk2.img", std::string("BRISKLOOM DISK\x02", 15), 16 + 100000, "SECOND.BIN: damaged ("},
        {"disk1.img", "SECOND.BIN", 0, "archive: damaged after FIRST.BIN, on disk 1 (header crc mismatch)"},
    };
    for (const Case& c : cases) {
        std::string image = dir + "/set/disks/" + c.image;
        std::string sound = read_file(image), data = sound;
        size_t at = data.find(c.find);
        ASSERT_NE(at, std::string::npos) << c.find;
        data[at + c.past] ^= 0x20;
        ASSERT_TRUE(write_file(image, data));
        run = setkit(args);
        EXPECT_EQ(run.status, 1) << run.output;
        size_t line = run.output.find(c.line);
        ASSERT_NE(line, std::string::npos) << run.output;
        if (c.past) {
            EXPECT_EQ(run.output.substr(line, run.output.find('\n', line) - line),
                      "SECOND.BIN: damaged (crc mismatch), packed data on disks 1-3");
        }
        ASSERT_TRUE(write_file(image, sound));
    }

    std::string blank = dir + "/blank.img";
    ASSERT_EQ(run_command("mkfs.fat -C " + shell_quoted(blank) + " 1440 >/dev/null"), 0);
    run = setkit({"check", blank});
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("holds no Source.NNN file"), std::string::npos) << run.output;
}

// A disk whose directory entry claims more bytes than its clusters hold is damage, named
// with the size it claims: one image made by mkdisks --images, its SOURCE.001's size
// patched.
TEST(Check, ASizeTheDiskCannotHoldIsDamage) {
    std::string dir = make_temp_dir("check_size");
    ASSERT_TRUE(write_file(dir + "/A.TXT", text_data(3000, 1)));
    ASSERT_EQ(run_command("cd " + shell_quoted(dir) + " && arj a -m1 -y set.arj A.TXT >/dev/null"), 0);
    ASSERT_EQ(run_command(shell_quoted(bin_path("mkdisks")) + " " + shell_quoted(dir + "/set.arj") + " " +
                          shell_quoted(dir + "/A") + " --images >/dev/null"), 0);
    const std::string image = dir + "/A/disk1.img";
    const std::string sound = read_file(image);
    KitRun run = setkit({"check", image});
    EXPECT_EQ(run.status, 0) << run.output;
    size_t entry = sound.find("SOURCE  001");
    ASSERT_NE(entry, std::string::npos);
    uint32_t size = 0;
    for (int i = 0; i < 4; i++) size |= uint32_t(uint8_t(sound[entry + 28 + i])) << (8 * i);
    const uint32_t claims[] = {0xFFFFFFFF, (size + 511) / 512 * 512 + 1};
    for (uint32_t claim : claims) {
        std::string data = sound;
        for (int i = 0; i < 4; i++) data[entry + 28 + i] = char(claim >> (8 * i));
        ASSERT_TRUE(write_file(image, data));
        run = setkit({"check", image});
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_TRUE(has_line(run.output, image + ":SOURCE.001: damaged: its size is more than its clusters hold"))
            << run.output;
        EXPECT_TRUE(has_line(run.output, "archive: not tested, the disks are not a whole set"))
            << run.output;
    }
}

// A disk that begins past the archive's end-of-archive header, as an older set's disk
// left beside a new one, is no part of the set; disks of the zeros that pad the archive
// to its archive_size are.
TEST(Check, ADiskPastTheArchiveEndIsNotPartOfTheSet) {
    std::string dir = make_temp_dir("check_past_end");
    ASSERT_TRUE(write_file(dir + "/A.TXT", text_data(3000, 1)));
    ASSERT_EQ(run_command("cd " + shell_quoted(dir) + " && arj a -m1 -y set.arj A.TXT >/dev/null"), 0);
    // An older set of two disks under the same identity, so that only its end tells it apart.
    ASSERT_TRUE(write_file(dir + "/B.BIN", noise_data(6000, 2)));
    ASSERT_EQ(run_command("cd " + shell_quoted(dir) + " && arj a -m1 -y older.arj A.TXT B.BIN >/dev/null"), 0);
    ASSERT_EQ(run_command(shell_quoted(bin_path("mkdisks")) + " " + shell_quoted(dir + "/older.arj") + " " +
                          shell_quoted(dir + "/older") + " --capacity 4096 --set-id 7 >/dev/null"), 0);
    struct Case { const char* what; std::string mkdisks; bool older_disk; int status; };
    const Case cases[] = {
        {"an older set's disk 2", "", true, 1},
        {"padding on disk 2", " --capacity 4096 --archive-size 6000", false, 0},
    };
    for (const Case& c : cases) {
        std::string disks = dir + "/disks";
        fs::remove_all(disks);
        ASSERT_EQ(run_command(shell_quoted(bin_path("mkdisks")) + " " + shell_quoted(dir + "/set.arj") + " " +
                              shell_quoted(disks) + " --set-id 7" + c.mkdisks + " >/dev/null"), 0) << c.what;
        if (c.older_disk) fs::copy_file(dir + "/older/Source.002", disks + "/Source.002");
        ASSERT_TRUE(file_exists(disks + "/Source.002")) << c.what;
        KitRun run = setkit({"check", disks});
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.output;
        EXPECT_TRUE(has_line(run.output, "A.TXT: ok")) << c.what << ": " << run.output;
        EXPECT_EQ(has_line(run.output, disks + "/Source.002: not part of the set, it holds nothing of "
                                               "the archive, which ends on disk 1"),
                  c.older_disk) << c.what << ": " << run.output;
    }
}

// Entries of an archive made by arj here, which the installer would delete as its own
// temp.arj or install under a name with bit 7 of each byte cleared: each named, with
// what it would become.
TEST(Check, EntriesTheInstallerLosesOrRenames) {
    std::string dir = make_temp_dir("check_names");
    fs::create_directories(dir + "/game");
    struct Case { std::string name; std::string line; };
    const Case cases[] = {
        {"OK.TXT", "OK.TXT: ok"},
        {"TEMP.ARJ", "TEMP.ARJ: the installer deletes it when done, as its own copy of the archive, temp.arj"},
        {"Temp.Arj", "Temp.Arj: the installer deletes it when done, as its own copy of the archive, temp.arj"},
        {"\xa4\xa4.TXT", "\xa4\xa4.TXT: the installer clears bit 7 of its bytes and installs it as $$.TXT"},
        {"\xe4\xb8\xad\xe6\x96\x87.TXT",
         "\xe4\xb8\xad\xe6\x96\x87.TXT: the installer clears bit 7 of its bytes and cannot create the "
         "file d8-f\\x16\\x07.TXT, which ends the installation as a failure"},
    };
    std::string names;
    for (const Case& c : cases) {
        ASSERT_TRUE(write_file(dir + "/game/" + c.name, "data"));
        names += " " + shell_quoted(c.name);
    }
    ASSERT_EQ(run_command("cd " + shell_quoted(dir + "/game") + " && arj a -y ../set.arj" + names + " >/dev/null"), 0);
    ASSERT_EQ(run_command(shell_quoted(bin_path("mkdisks")) + " " + shell_quoted(dir + "/set.arj") + " " +
                          shell_quoted(dir + "/disks") + " >/dev/null"), 0);
    KitRun run = setkit({"check", dir + "/disks"});
    EXPECT_EQ(run.status, 1) << run.output;
    for (const Case& c : cases) EXPECT_TRUE(has_line(run.output, c.line)) << c.line << "\n" << run.output;
}

// The form file the program names is loaded from disk 1 with the installer's loader: a
// missing, cut or foreign one is named with what is wrong, as the installer would show
// a black screen; the archive is still tested.
TEST(Check, TheFormFileOnDiskOne) {
    struct Case { const char* what; const char* form_file; int cut; std::string reason; };
    const Case cases[] = {
        {"sound", "", -1, ""},
        {"deleted", "", 0, "missing"},
        {"cut to 1000 bytes", "", 1000, "damaged: image 0, the installer's screen, does not load"},
        {"cut inside its magic", "", 3, "not a form file (its magic is wrong)"},
        {"another form name", "OTHER.FRM", -1, "missing"},
    };
    for (const Case& c : cases) {
        std::string disks = disks_copy();
        std::string program = make_temp_dir("check_form") + "/install_vga";
        std::vector<std::string> stamp = {"stamp", sound_set() + "/install_vga", "-o", program};
        if (*c.form_file) stamp.insert(stamp.end(), {"--form-file", c.form_file});
        ASSERT_EQ(setkit(stamp).status, 0) << c.what;
        std::string form_path = disks + "/INSTALL.FRM";
        if (c.cut == 0) fs::remove(form_path);
        if (c.cut > 0) fs::resize_file(form_path, uintmax_t(c.cut));
        KitRun run = setkit({"check", "--program", program, disks});
        EXPECT_EQ(run.status, c.reason.empty() ? 0 : 1) << c.what << ": " << run.output;
        std::string name = *c.form_file ? c.form_file : "INSTALL.FRM";
        std::string line = c.reason.empty() ? "form file " + name + " on disk 1: ok"
                                            : "form file " + name + " on disk 1 (" + disks + "): " + c.reason +
                                                  ", the installer shows a black screen";
        EXPECT_TRUE(has_line(run.output, line)) << c.what << ": " << line << "\n" << run.output;
        EXPECT_TRUE(has_line(run.output, "THIRD.TXT: ok")) << c.what << ": " << run.output;
    }
}

TEST(Check, TotalAgainstTheProgram) {
    std::string dir = make_temp_dir("check_total");
    KitRun shown = setkit({"stamp", sound_set() + "/install_vga", "--show"});
    long long size = std::atoll(shown.output.c_str() + std::strlen("archive_size "));
    ASSERT_GT(size, 0) << shown.output;
    ASSERT_EQ(setkit({"stamp", sound_set() + "/install_vga", "-o", dir + "/wrong",
                      "--archive-size", std::to_string(size + 1)}).status, 0);
    KitRun run = setkit({"check", "--program", dir + "/wrong", flat_disks()});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(has_line(run.output, "total " + std::to_string(size) + " bytes, but the archive_size of " +
                                         dir + "/wrong is " + std::to_string(size + 1)))
        << run.output;
}

TEST(Check, RefusesMediaItCannotRead) {
    std::string empty = make_temp_dir("check_empty");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check"}, {"check", empty}, {"check", empty + "/none"},
          {"check", "--program", empty + "/none", flat_disks()},
          {"check", "--program", flat_disks() + "/INSTALL.FRM", flat_disks()},
          {"check", flat_disks() + "/INSTALL.FRM"}}) {
        KitRun run = setkit(args);
        EXPECT_EQ(run.status, 2) << args.back() << ": " << run.output;
    }
}

}  // namespace
