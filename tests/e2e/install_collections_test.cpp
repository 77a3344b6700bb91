// Disks kept as collections, read by every program that reads a medium: ImageDisk and
// TeleDisk sets made by dsktrans, gzip images, ZIP and 7z files of images, and ZIP files
// of a set's files (one disk, or one disk per folder). Each installs byte for byte with
// both installer builds (headless, automatic change), and extract_arj and setkit check
// read it. The inputs are never changed, nothing is written beside them, and the
// temporary folder is left as it was. Bad collections stop every program at start with
// the file and the member named.
#include "install/install_e2e.h"

#include <sys/stat.h>

using namespace install_e2e;

namespace {

struct Collection {
    const char* name;
    // Makes the inputs in the current folder; $A is the demo's images, $D its disks' files.
    const char* make;
    std::vector<std::string> inputs;
    const char* second_disk;  // the drive's second disk as the disk-change line names it, or ""
};

const Collection COLLECTIONS[] = {
    {"ImageDisk set", "for n in 1 2 3; do dsktrans -itype raw -otype imd $A/disk$n.img disk$n.imd; done",
     {"disk1.imd", "disk2.imd", "disk3.imd"}, "disk2.imd (2 of 3)"},
    {"TeleDisk set", "for n in 1 2 3; do dsktrans -itype raw -otype tele $A/disk$n.img disk$n.td0; done",
     {"disk1.td0", "disk2.td0", "disk3.td0"}, "disk2.td0 (2 of 3)"},
    {"gzip images", "for n in 1 2 3; do gzip -c $A/disk$n.img >disk$n.img.gz; done",
     {"disk1.img.gz", "disk2.img.gz", "disk3.img.gz"}, "disk2.img.gz (2 of 3)"},
    {"ZIP of images", "(cd $A && zip -q \"$OLDPWD/game.zip\" disk3.img disk1.img disk2.img)", {"game.zip"},
     "game.zip:disk2.img (2 of 3)"},
    {"7z of images", "(cd $A && 7zz a -bd \"$OLDPWD/game.7z\" disk2.img disk3.img disk1.img)", {"game.7z"},
     "game.7z:disk2.img (2 of 3)"},
    {"ZIP of a set's files", "(cd $D && zip -q \"$OLDPWD/set.zip\" SOURCE.001 SOURCE.002 SOURCE.003 INSTALL.FRM)",
     {"set.zip"}, ""},
    {"ZIP of a set's disks in folders",
     "mkdir -p t/disk1 t/disk2 t/disk3 && cp $D/INSTALL.FRM $D/SOURCE.001 t/disk1 && cp $D/SOURCE.002 t/disk2 && "
     "cp $D/SOURCE.003 t/disk3 && (cd t && zip -qr ../sets.zip disk1 disk2 disk3) && rm -r t",
     {"sets.zip"}, "sets.zip:disk2 (2 of 3)"},
};

// A file's bytes and modification time, to show it was not changed.
struct FileState {
    std::string bytes;
    long long seconds = 0, nanoseconds = 0;
    bool operator==(const FileState& o) const {
        return bytes == o.bytes && seconds == o.seconds && nanoseconds == o.nanoseconds;
    }
};

FileState state_of(const std::string& path) {
    FileState state;
    state.bytes = read_file(path);
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
        state.seconds = info.st_mtim.tv_sec;
        state.nanoseconds = info.st_mtim.tv_nsec;
    }
    return state;
}

// A folder of inputs made by the collection's command.
std::string make_inputs(const Collection& c) {
    std::string dir = make_temp_dir("collection");
    std::string output;
    EXPECT_EQ(run_command_output("cd " + shell_quoted(dir) + " && A=" + shell_quoted(demo_set() + "/A") +
                                     " D=" + shell_quoted(demo_set() + "/disks") + " && { " + c.make + "; } >/dev/null 2>&1",
                                 &output),
              0)
        << c.name << ": " << output;
    return dir;
}

// The program run with $TMPDIR set to tmp, through a script that run_headless can start.
std::string with_temp_folder(const std::string& program, const std::string& tmp) {
    std::string script = make_temp_dir("with_tmp") + "/run";
    write_file(script, "#!/bin/sh\nTMPDIR=" + shell_quoted(tmp) + " exec " + shell_quoted(program) + " \"$@\"\n");
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

std::string tool_line(const std::string& tmp, const std::string& tool, const std::string& arguments,
                      const std::string& dir, const std::vector<std::string>& inputs) {
    std::string line = "cd " + shell_quoted(dir) + " && TMPDIR=" + shell_quoted(tmp) + " " +
                       shell_quoted(bin_path(tool)) + " " + arguments;
    for (const std::string& input : inputs) line += " " + shell_quoted(input);
    return line;
}

TEST(Collections, EachInstallsAndIsReadByTheToolsWithItsInputsUnchanged) {
    for (const Collection& c : COLLECTIONS) {
        SCOPED_TRACE(c.name);
        std::string dir = make_inputs(c);
        std::vector<std::string> listed = names_in(dir);
        std::vector<FileState> before;
        for (const std::string& input : c.inputs) before.push_back(state_of(dir + "/" + input));
        std::string tmp = make_temp_dir("collection_tmp");

        for (const char* build : {"vga", "ega"}) {
            std::string target = make_temp_dir("collection_c");
            std::vector<std::string> options;
            for (const std::string& input : c.inputs) options.insert(options.end(), {"--drive", "A=" + dir + "/" + input});
            options.insert(options.end(), {"--drive", "C=" + target, "--start-drive", "A"});
            InstallRun run = run_installer(with_temp_folder(bin_path(std::string("install_") + build), tmp),
                                           "F1 Enter Enter Enter", options);
            ASSERT_EQ(run.status, 0) << build << ": " << run.output;
            expect_installed(demo_set() + "/files", target + "/VEXO");
            if (*c.second_disk) {
                EXPECT_NE(run.output.find(std::string("disk change: A: ") + c.second_disk + " put in"),
                          std::string::npos)
                    << run.output;
            }
        }

        std::string extracted = make_temp_dir("collection_x");
        std::string output;
        EXPECT_EQ(run_command_output(tool_line(tmp, "extract_arj", "-q -d " + shell_quoted(extracted), dir, c.inputs),
                                     &output),
                  0)
            << output;
        expect_installed(demo_set() + "/files", extracted);

        EXPECT_EQ(run_command_output(tool_line(tmp, "setkit", "check", dir, c.inputs), &output), 0) << output;
        EXPECT_NE(output.find(":SOURCE.003: disk 3, "), std::string::npos) << output;
        EXPECT_NE(output.find("MUSIC.DAT: ok"), std::string::npos) << output;

        for (size_t i = 0; i < c.inputs.size(); ++i)
            EXPECT_TRUE(state_of(dir + "/" + c.inputs[i]) == before[i]) << c.inputs[i] << " was changed";
        EXPECT_EQ(names_in(dir), listed) << "a file was written beside the inputs";
        EXPECT_TRUE(names_in(tmp).empty()) << "left in the temporary folder: " << names_in(tmp)[0];
    }
}

// Without --drive A=, a ZIP of images in the current folder is drive A:, its disks
// changed automatically.
TEST(Collections, AZipInTheCurrentFolderIsDriveA) {
    std::string dir = make_inputs(COLLECTIONS[3]);
    std::string target = make_temp_dir("collection_default_c");
    std::string keys = make_temp_dir("collection_default_keys") + "/keys";
    ASSERT_TRUE(write_file(keys, "F1 Enter Enter Enter"));
    std::string output;
    ASSERT_EQ(run_command_output("cd " + shell_quoted(dir) + " && " + shell_quoted(bin_path("install_vga")) +
                                     " --headless --keys " + shell_quoted(keys) + " --drive " +
                                     shell_quoted("C=" + target),
                                 &output),
              0)
        << output;
    EXPECT_NE(output.find("drives: A: = " + dir + "/game.zip, C: = " + target), std::string::npos) << output;
    EXPECT_NE(output.find("disk change: A: game.zip:disk3.img (3 of 3) put in"), std::string::npos) << output;
    expect_installed(demo_set() + "/files", target + "/VEXO");
}

struct BadInput {
    const char* name;
    const char* make;   // makes bad.* in the current folder ($A: the demo's images)
    const char* input;
    const char* message;  // what every program says after the input's name
};

const BadInput BAD_INPUTS[] = {
    {"a cut ZIP", "(cd $A && zip -q \"$OLDPWD/full.zip\" disk1.img disk2.img) && head -c 300000 full.zip >bad.zip && rm full.zip",
     "bad.zip", "bad.zip: disk1.img: "},
    {"a member named as an image that is none",
     "cp $A/disk1.img disk1.img && head -c 1000 $A/disk2.img >disk2.img && zip -q bad.zip disk1.img disk2.img && "
     "rm disk1.img disk2.img",
     "bad.zip", "bad.zip: disk2.img: not a disk image"},
    {"a path that leads outside",
     "python3 -c \"import zipfile; zipfile.ZipFile('bad.zip','w').write('$A/disk1.img','../disk1.img')\"",
     "bad.zip", "bad.zip: ../disk1.img: a path outside the container"},
    {"a ZIP of no disks", "echo hello >readme.txt && zip -q bad.zip readme.txt && rm readme.txt", "bad.zip",
     "bad.zip: holds no disk images and no Source.NNN files"},
    {"a cut ImageDisk file", "dsktrans -itype raw -otype imd $A/disk1.img full.imd && head -c 3000 full.imd >bad.imd && rm full.imd",
     "bad.imd", "bad.imd: ImageDisk: "},
    {"a decompression bomb", "head -c 70000000 /dev/zero | gzip >bad.img.gz", "bad.img.gz", "bad.img.gz: gzip: "},
};

TEST(Collections, BadInputsStopEveryProgramAtStartNamingFileAndMember) {
    for (const BadInput& b : BAD_INPUTS) {
        SCOPED_TRACE(b.name);
        Collection c{b.name, b.make, {b.input}, ""};
        std::string dir = make_inputs(c);
        FileState before = state_of(dir + "/" + b.input);
        std::string target = make_temp_dir("bad_collection_c");
        InstallRun run = run_installer(bin_path("install_vga"), "F1 Enter",
                                       {"--drive", "A=" + dir + "/" + b.input, "--drive", "C=" + target});
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find(std::string("install_vga: drive A: ") + dir + "/" + b.message), std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find("headless:"), std::string::npos) << "the program ran: " << run.output;

        std::string tmp = make_temp_dir("bad_collection_tmp");
        std::string output;
        // The archiver's status for a damaged or unreadable input is 3.
        EXPECT_EQ(run_command_output(tool_line(tmp, "extract_arj", "-d " + shell_quoted(target), dir, {b.input}), &output),
                  3)
            << output;
        EXPECT_NE(output.find(std::string("extract_arj: cannot read ") + b.input + " as a disk image: " +
                              (b.message + std::string(b.input).size() + 2)),
                  std::string::npos)
            << output;
        EXPECT_EQ(run_command_output(tool_line(tmp, "setkit", "check", dir, {b.input}), &output), 2) << output;
        EXPECT_NE(output.find(std::string("setkit: ") + b.message), std::string::npos) << output;

        EXPECT_TRUE(names_in(target).empty()) << "written into the target";
        EXPECT_TRUE(state_of(dir + "/" + b.input) == before) << "the input was changed";
        EXPECT_TRUE(names_in(tmp).empty()) << "left in the temporary folder";
    }
}

}  // namespace
