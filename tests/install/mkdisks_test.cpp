// mkdisks: the disks it writes for an archive made by arj, as files and as FAT12 images
// checked by fsck.fat, mtools and the installer's own FAT reader, and what it refuses.
#include "install/install_e2e.h"
#include "platform/media/fat_volume.h"
#include "support/signal_run.h"

#include <csignal>

using namespace install_e2e;

namespace {

std::string mkdisks(const std::string& args, int* status) {
    std::string output;
    *status = run_command_output("'" + bin_path("mkdisks") + "' " + args, &output);
    return output;
}


// An archive made by arj of files of these sizes, in dir/set.arj.
std::string make_archive(const std::string& dir, size_t text_size = 30000,
                         size_t noise_size = 20000) {
    EXPECT_TRUE(write_file(dir + "/A.TXT", text_data(text_size, 1)));
    EXPECT_TRUE(write_file(dir + "/B.BIN", noise_data(noise_size, 2)));
    EXPECT_EQ(run_command("cd " + shell_quoted(dir) + " && arj a -m1 -y set.arj A.TXT B.BIN >/dev/null"), 0);
    return dir + "/set.arj";
}

std::string source_name(int n) {
    char name[24];
    std::snprintf(name, sizeof name, "Source.%03d", n);
    return name;
}

// The disk's label checked, its data part returned.
std::string data_of(const std::string& disk, int n) {
    EXPECT_GE(disk.size(), 16u);
    EXPECT_EQ(disk.substr(0, 14), "BRISKLOOM DISK") << n;
    EXPECT_EQ(int(disk[14]), n);
    return disk.size() < 16 ? "" : disk.substr(16);
}

TEST(Mkdisks, SplitsTheArchiveIntoAFolderItMakes) {
    std::string dir = make_temp_dir("mkdisks");
    std::string archive_path = make_archive(dir);
    std::string archive = read_file(archive_path);
    std::string out_dir = dir + "/made/A";   // neither folder exists yet
    const long long padded = (long long)archive.size() + 1000;
    const int capacity = 10240;   // 20 clusters of a 1.44 MB floppy
    int status;
    std::string out = mkdisks(shell_quoted(archive_path) + " " + shell_quoted(out_dir) + " --capacity " +
                                  std::to_string(capacity) + " --archive-size " +
                                  std::to_string(padded),
                              &status);
    ASSERT_EQ(status, 0) << out;
    int disks = int((padded + capacity - 17) / (capacity - 16));
    EXPECT_EQ(out, "archive_size " + std::to_string(padded) + "\nunpacked_size 50000\ndisks " +
                       std::to_string(disks) + "\n");

    std::string joined;
    for (int n = 1; n <= disks; ++n) {
        std::string disk = read_file(out_dir + "/" + source_name(n));
        EXPECT_LE(disk.size(), size_t(capacity)) << n;
        if (n < disks) {
            EXPECT_EQ(disk.size(), size_t(capacity)) << n;
        }
        joined += data_of(disk, n);
    }
    EXPECT_FALSE(file_exists(out_dir + "/" + source_name(disks + 1)));
    // The archive, then zero bytes after its end-of-archive header up to the size asked for.
    EXPECT_TRUE(joined == archive + std::string(1000, '\0'));
}

// A smaller set split into the folder of a larger one: the older set's disks past the
// new end are removed and named, as files and as images, and so are the disks of the
// other form; a file that only looks like a disk is kept when it is an input.
TEST(Mkdisks, RemovesAnOlderSetsDisksFromItsFolder) {
    std::string dir = make_temp_dir("mkdisks_older");
    std::string large = make_archive(dir, 30000, 20000);
    std::string out_dir = dir + "/out";
    struct Case { const char* older; const char* newer; std::vector<std::string> removed, kept; };
    const Case cases[] = {
        {"--capacity 10240", "", {"Source.002", "Source.003"}, {"Source.001"}},
        {"--images --format 720", "--images", {"disk2.img"}, {"disk1.img"}},
        {"--images --format 720", "", {"disk1.img", "disk2.img"}, {"Source.001"}},
    };
    std::string small_dir = dir + "/small";
    fs::create_directories(small_dir);
    std::string small = make_archive(small_dir, 100, 100);
    for (const Case& c : cases) {
        fs::remove_all(out_dir);
        int status;
        std::string older = mkdisks(shell_quoted(large) + " " + shell_quoted(out_dir) + " " + c.older +
                                        " --archive-size 800000", &status);
        ASSERT_EQ(status, 0) << older;
        for (const std::string& name : c.removed) ASSERT_TRUE(file_exists(out_dir + "/" + name)) << name;
        std::string out = mkdisks(shell_quoted(small) + " " + shell_quoted(out_dir) + " " + c.newer, &status);
        EXPECT_EQ(status, 0) << out;
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(out_dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.kept) << c.older << " then " << c.newer;
        for (const std::string& name : c.removed)
            EXPECT_NE(out.find("mkdisks: removed " + out_dir + "/" + name + ", a disk of an earlier set"),
                      std::string::npos) << out;
    }
    // The archive itself named like a later disk stays where it is.
    fs::remove_all(out_dir);
    fs::create_directories(out_dir);
    fs::copy_file(small, out_dir + "/Source.002");
    int status;
    std::string out = mkdisks(shell_quoted(out_dir + "/Source.002") + " " + shell_quoted(out_dir), &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(read_file(out_dir + "/Source.002") == read_file(small));
}

TEST(Mkdisks, LeavesRoomForTheFormInWholeClusters) {
    std::string dir = make_temp_dir("mkdisks_form");
    std::string archive = read_file(make_archive(dir, 1000, 3000000));
    std::string form = noise_data(28191, 9);   // 56 clusters of 512 bytes, the last one part full
    ASSERT_TRUE(write_file(dir + "/INSTALL.FRM", form));
    int status;
    std::string out = mkdisks(shell_quoted(dir + "/set.arj") + " " + shell_quoted(dir + "/A") + " --form " +
                                  shell_quoted(dir + "/INSTALL.FRM"),
                              &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_TRUE(read_file(dir + "/A/INSTALL.FRM") == form);
    // 1.44 MB: 2,847 clusters of 512 bytes; the form takes 56 of disk 1.
    EXPECT_EQ(read_file(dir + "/A/Source.001").size(), (2847u - 56) * 512);
    EXPECT_EQ(read_file(dir + "/A/Source.002").size(), 2847u * 512);
    std::string joined;
    for (int n = 1; file_exists(dir + "/A/" + source_name(n)); n++)
        joined += data_of(read_file(dir + "/A/" + source_name(n)), n);
    EXPECT_TRUE(joined == archive);
}

// A file read whole through the installer's FAT reader.
std::string read_with_reader(const FatVolume& volume, const std::string& name, int* result) {
    FatEntry entry;
    *result = fat_lookup(volume, {name}, &entry);
    if (*result != 0) return "";
    std::string data(entry.size, '\0');
    uint32_t done = 0;
    *result = fat_read(volume, entry, 0, entry.size, reinterpret_cast<uint8_t*>(&data[0]), &done);
    return data.substr(0, done);
}

TEST(Mkdisks, WritesFat12ImagesThatTheToolsAndTheReaderAccept) {
    std::string dir = make_temp_dir("mkdisks_images");
    std::string archive = read_file(make_archive(dir, 900000, 1400000));
    std::string form = noise_data(5000, 4);
    ASSERT_TRUE(write_file(dir + "/install.frm", form));
    // A label with room for the disk's number in FAT's 11 characters gets it; an
    // 11-character one is every disk's label as it is.
    struct Format { const char* option; size_t image_size; int disks; const char* label; bool numbered; };
    for (const Format& f : {Format{"", 1474560, 2, "Game", true},
                            Format{"--format 720", 737280, 3, "SAGA VOL 02", false}}) {
        SCOPED_TRACE(f.option);
        std::string label = f.label;
        for (char& c : label) c = char(std::toupper(uint8_t(c)));
        auto volume_label = [&](int n) { return f.numbered ? label + " " + std::to_string(n) : label; };
        std::string out_dir = dir + "/images" + std::to_string(f.image_size);
        int status;
        std::string out = mkdisks(shell_quoted(dir + "/set.arj") + " " + shell_quoted(out_dir) + " --images --label " +
                                      shell_quoted(f.label) + " " + f.option + " --form " + shell_quoted(dir + "/install.frm"),
                                  &status);
        ASSERT_EQ(status, 0) << out;
        EXPECT_NE(out.find("disks " + std::to_string(f.disks) + "\n"), std::string::npos) << out;
        EXPECT_FALSE(file_exists(out_dir + "/Source.001"));
        std::string joined;
        for (int n = 1; n <= f.disks; n++) {
            std::string image = out_dir + "/disk" + std::to_string(n) + ".img";
            EXPECT_EQ(read_file(image).size(), f.image_size);
            std::string output;
            EXPECT_EQ(run_command_output("fsck.fat -n " + shell_quoted(image), &output), 0) << output;
            EXPECT_EQ(run_command_output("mdir -i " + shell_quoted(image) + " ::", &output), 0) << output;
            std::string shown = volume_label(n) + std::string(11 - volume_label(n).size(), ' ');
            EXPECT_NE(output.find("Volume in drive : is " + shown), std::string::npos) << output;
            EXPECT_EQ(output.find("INSTALL  FRM") != std::string::npos, n == 1) << output;
            // mtools and the reader read the same bytes.
            std::string copied = dir + "/copied";
            ASSERT_EQ(run_command_output("mcopy -n -i " + shell_quoted(image) + " ::" + source_name(n) +
                                             " " + shell_quoted(copied), &output), 0) << output;
            FatVolume volume;
            ASSERT_EQ(fat_open(&volume, image.c_str()), 0);
            EXPECT_EQ(fat_volume_label(volume), volume_label(n));
            int result;
            std::string disk = read_with_reader(volume, source_name(n), &result);
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(disk == read_file(copied));
            if (n == 1) {
                EXPECT_TRUE(read_with_reader(volume, "INSTALL.FRM", &result) == form);
            }
            if (n < f.disks) {
                EXPECT_EQ(fat_free_clusters(volume), 0u) << "disk " << n << " not full";
            }
            fat_close(&volume);
            joined += data_of(disk, n);
        }
        EXPECT_TRUE(joined == archive);
    }
}

// A signal while a large disk is written: its part file is removed, no disk is left,
// and mkdisks ends as shells expect of the signal. Sent as soon as the part file is there.
// Whether disk 1 is being written: its part file, Source.001 and a unique ending, stands
// beside where it goes.
static bool has_part_of_disk_1(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().filename().string().rfind("Source.001.", 0) == 0) return true;
    return false;
}

TEST(Mkdisks, ASignalLeavesNoPartFile) {
    std::string dir = make_temp_dir("mkdisks_signal");
    std::string archive = make_archive(dir, 1000, 40000000);
    const struct { int signal_number; int status; } cases[] = {{SIGTERM, 143}, {SIGINT, 130}, {SIGHUP, 129}};
    for (const auto& c : cases) {
        SCOPED_TRACE(strsignal(c.signal_number));
        std::string out = make_temp_dir("mkdisks_signal_out"), run_dir = make_temp_dir("mkdisks_signal_run");
        SignalledRun run = run_until_signalled({bin_path("mkdisks"), archive, out, "--capacity", "100000000"},
                                               run_dir, c.signal_number,
                                               [&] { return has_part_of_disk_1(out); });
        ASSERT_TRUE(run.caught) << "the run ended first, status " << run.status;
        EXPECT_EQ(run.status, c.status) << read_file(run_dir + "/output.txt");
        EXPECT_TRUE(fs::is_empty(out));
    }
}

TEST(Mkdisks, AnswersHelp) {
    int status;
    std::string out = mkdisks("--help", &status);
    EXPECT_EQ(status, 0);
    for (const char* option : {"usage: mkdisks ARCHIVE OUTDIR", "--form", "--images", "--format"})
        EXPECT_NE(out.find(option), std::string::npos) << out;
}

// --plan counts the disks, past the 127 a set may have too, and writes nothing; without
// it the same count is the reason of the refusal.
TEST(Mkdisks, PlanCountsEveryDiskAndWritesNothing) {
    std::string dir = make_temp_dir("mkdisks_plan");
    std::string archive = make_archive(dir, 30000, 100000);
    uint64_t size = read_file(archive).size();
    struct Case { const char* capacity; uint64_t disks; };
    for (const Case& c : {Case{"20000", (size + 19952 - 1) / 19952}, Case{"512", (size + 495) / 496}}) {
        std::string args = shell_quoted(archive) + " " + shell_quoted(dir + "/out") + " --capacity " + c.capacity;
        int status;
        std::string out = mkdisks(args + " --plan", &status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_NE(out.find("archive_size " + std::to_string(size) + "\n"), std::string::npos) << out;
        EXPECT_NE(out.find("disks " + std::to_string(c.disks) + "\n"), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(dir + "/out")) << c.capacity;
        if (c.disks <= 127) continue;
        out = mkdisks(args, &status);
        EXPECT_EQ(status, 1) << out;
        EXPECT_NE(out.find("the archive needs " + std::to_string(c.disks) + " disks"), std::string::npos) << out;
    }
}

TEST(Mkdisks, RefusesWhatItCannotSplit) {
    std::string dir = make_temp_dir("mkdisks_refused");
    std::string archive = shell_quoted(make_archive(dir, 30000, 100000));   // more than 127 x 496 bytes
    std::string whole = read_file(dir + "/set.arj");
    ASSERT_TRUE(write_file(dir + "/cut.arj", whole.substr(0, whole.size() - 10)));
    ASSERT_TRUE(write_file(dir + "/text.arj", "not an archive at all"));
    ASSERT_TRUE(write_file(dir + "/long name.frm", "form"));
    ASSERT_TRUE(write_file(dir + "/BIG.FRM", std::string(1457665, 'f')));
    std::string out_dir = shell_quoted(dir + "/out");
    struct Case { const char* what; std::string args; int status; const char* message; };
    const Case cases[] = {
        {"no such file", shell_quoted(dir + "/missing.arj") + " " + out_dir, 1, "cannot read"},
        {"not an archive", shell_quoted(dir + "/text.arj") + " " + out_dir, 1, "no ARJ header"},
        {"cut short", shell_quoted(dir + "/cut.arj") + " " + out_dir, 1, "ends inside"},
        {"padding smaller than the archive", archive + " " + out_dir + " --archive-size 100", 1,
         "more than 100"},
        {"a disk no larger than its label", archive + " " + out_dir + " --capacity 16", 2,
         "--capacity takes a number"},
        {"a disk of less than one cluster", archive + " " + out_dir + " --capacity 500", 1,
         "no room"},
        {"more than 127 disks", archive + " " + out_dir + " --capacity 512", 1,
         "; a set has at most 127 disks"},
        {"a capacity that is no number", archive + " " + out_dir + " --capacity 1.44M", 2,
         "--capacity takes a number"},
        {"a capacity past 64 bits", archive + " " + out_dir + " --capacity 18446744073709551615",
         2, "--capacity takes a number"},
        {"a capacity past 32 bits", archive + " " + out_dir + " --capacity 3000000000", 2,
         "--capacity takes a number"},
        {"a padding past 64 bits",
         archive + " " + out_dir + " --archive-size 18446744073709551615", 2,
         "--archive-size takes a number"},
        {"a padding of a terabyte", archive + " " + out_dir + " --archive-size 1000000000000", 2,
         "--archive-size takes a number"},
        {"a padding past 31 bits", archive + " " + out_dir + " --archive-size 3000000000", 2,
         "--archive-size takes a number"},
        {"a padding of 10 digits, more than the config block holds",
         archive + " " + out_dir + " --archive-size 1234567890", 2,
         "--archive-size takes a number from 1 to 999999999"},
        {"a format of no floppy", archive + " " + out_dir + " --format 360", 2, "--format"},
        {"a capacity for images", archive + " " + out_dir + " --images --capacity 20000", 2,
         "--capacity is for"},
        {"a label too long", archive + " " + out_dir + " --label ABCDEFGHIJKL", 2, "--label"},
        {"a label with a dot", archive + " " + out_dir + " --label A.B", 2, "--label"},
        {"a label that begins with a blank, which fsck.fat removes",
         archive + " " + out_dir + " --images --label ' LEAD'", 2, "--label \" LEAD\" may not begin with a blank"},
        {"a form without an 8.3 name", archive + " " + out_dir + " --form " +
         shell_quoted(dir + "/long name.frm"), 2, "not a DOS 8.3 name"},
        {"a form larger than a disk", archive + " " + out_dir + " --form " + shell_quoted(dir + "/BIG.FRM"),
         1, "more than"},
        {"a missing form", archive + " " + out_dir + " --form " + shell_quoted(dir + "/NONE.FRM"), 1,
         "cannot read"},
        {"an unknown option", archive + " " + out_dir + " --floppy", 2, "usage:"},
        {"a third operand", archive + " " + out_dir + " extra", 2, "usage:"},
    };
    for (const Case& c : cases) {
        int status;
        std::string out = mkdisks(c.args, &status);
        EXPECT_EQ(status, c.status) << c.what << ": " << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ": " << out;
        EXPECT_FALSE(file_exists(dir + "/out")) << c.what;
    }
}

}  // namespace
