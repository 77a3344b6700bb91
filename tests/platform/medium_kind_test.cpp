// The one medium classifier: what a host path is as a drive's medium, and why a tool
// cannot read it; real folders, images made by mformat, images converted by dsktrans or
// compressed, containers made by zip and tar, files that are no image, and the kinds of
// path no program reads as an input file. What a file is comes from its content: the
// names here say nothing of it.
#include "platform/media/medium_kind.h"
#include "platform/dos/machine_control.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

TEST(MediumKind, EachHostPathAsItsMediumWithTheReasonAgainstIt) {
    std::string dir = make_temp_dir("medium_kind");
    std::string image = dir + "/disk.img";
    ASSERT_EQ(run_command("mformat -C -i " + shell_quoted(image) + " -f 720 :: 2>/dev/null"), 0);
    std::string fat = read_file(image);
    ASSERT_TRUE(write_file(dir + "/cut.img", fat.substr(0, 1024)));
    ASSERT_TRUE(write_file(dir + "/text.img", std::string(4096, 't')));
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    struct Case { std::string path; MediumKind kind; const char* reason; };
    const Case cases[] = {
        {dir, MEDIUM_FOLDER, ""},
        {image, MEDIUM_FAT_IMAGE, ""},
        {dir + "/cut.img", MEDIUM_FAT_IMAGE, "ends before its FAT"},
        {dir + "/text.img", MEDIUM_FAT_IMAGE, "boot sector makes no sense"},
        {dir + "/missing.img", MEDIUM_NONE, "no such file or folder"},
        {dir + "/pipe", MEDIUM_NONE, "not a folder, a disk image or a floppy device"},
    };
    for (const Case& c : cases) {
        std::string reason = "unset";
        EXPECT_EQ(classify_medium(c.path, &reason), c.kind) << c.path;
        if (*c.reason == 0) EXPECT_EQ(reason, "") << c.path;
        else EXPECT_NE(reason.find(c.reason), std::string::npos) << c.path << ": " << reason;
        EXPECT_EQ(classify_medium(c.path, nullptr), c.kind) << c.path << " without a reason";
    }
}

// A folder of fixtures made by the shell command in it.
std::string made_by(const std::string& tag, const std::string& command) {
    std::string dir = make_temp_dir(tag);
    std::string output;
    EXPECT_EQ(run_command_output("cd " + shell_quoted(dir) + " && { " + command + "; } >/dev/null 2>&1", &output), 0)
        << command;
    return dir;
}

TEST(MediumKind, PackedImagesAndContainersByTheirContent) {
    std::string dir = made_by(
        "medium_kind_packed",
        "mformat -C -i disk1.img -f 1440 :: && mformat -C -i disk2.img -f 720 :: && "
        "dsktrans -itype raw -otype imd disk1.img imd.bin && dsktrans -itype raw -otype tele disk1.img tele.bin && "
        "gzip -c disk1.img >gz.bin && xz -c disk2.img >xz.bin && head -c $(($(stat -c %s gz.bin) / 2)) gz.bin >cut-gz.bin && "
        "head -c 3000 imd.bin >cut-imd.bin && zip -q zip.bin disk1.img disk2.img && "
        "tar czf tgz.bin disk1.img disk2.img && echo note >readme.txt && zip -q notes.bin readme.txt && "
        "head -c 70000000 /dev/zero | gzip >bomb.bin");
    struct Case { const char* name; MediumKind kind; const char* reason; };
    const Case cases[] = {
        {"imd.bin", MEDIUM_PACKED_IMAGE, ""},
        {"tele.bin", MEDIUM_PACKED_IMAGE, ""},
        {"gz.bin", MEDIUM_PACKED_IMAGE, ""},
        {"xz.bin", MEDIUM_PACKED_IMAGE, ""},
        {"cut-gz.bin", MEDIUM_PACKED_IMAGE, "gzip: "},
        {"cut-imd.bin", MEDIUM_PACKED_IMAGE, "ImageDisk: "},
        {"bomb.bin", MEDIUM_PACKED_IMAGE, "gzip: bigger than 64 MB uncompressed"},
        {"zip.bin", MEDIUM_CONTAINER, ""},
        {"tgz.bin", MEDIUM_CONTAINER, ""},
        {"notes.bin", MEDIUM_CONTAINER, "holds no disk images and no Source.NNN files"},
        {"readme.txt", MEDIUM_FAT_IMAGE, "not a FAT12/FAT16 image"},
    };
    for (const Case& c : cases) {
        std::string reason = "unset";
        EXPECT_EQ(classify_medium(dir + "/" + c.name, &reason), c.kind) << c.name;
        if (*c.reason == 0) EXPECT_EQ(reason, "") << c.name;
        else EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
        EXPECT_EQ(drive_holds_unreadable(c.kind), c.kind == MEDIUM_FAT_IMAGE) << c.name;
    }
    // A compressed tar is a container whatever it unpacks to: 24 images of 2.88 MB
    // (71 MB) in a tar.gz of a few KB.
    ASSERT_EQ(run_command("cd " + shell_quoted(dir) + " && mkdir big && mformat -C -i big/d.img -f 2880 :: && "
                          "for i in $(seq 24); do cp big/d.img big/d$i.img; done && rm big/d.img && "
                          "tar czf big.tgz -C big . && tar cJf big.txz -C big ."),
              0);
    for (const char* name : {"big.tgz", "big.txz"}) {
        std::string reason = "unset";
        EXPECT_EQ(classify_medium(dir + "/" + name, &reason), MEDIUM_CONTAINER) << name;
        EXPECT_EQ(reason, "") << name;
    }
    // A file read once and then replaced is read again.
    ASSERT_EQ(classify_medium(dir + "/zip.bin", nullptr), MEDIUM_CONTAINER);
    ASSERT_EQ(run_command("cp " + shell_quoted(dir + "/imd.bin") + " " + shell_quoted(dir + "/zip.bin")), 0);
    EXPECT_EQ(classify_medium(dir + "/zip.bin", nullptr), MEDIUM_PACKED_IMAGE);
}

// One path as a drive is as many disks as its container holds, in natural order of the
// members, each named after its member; a set's files make a disk per folder.
TEST(MediumKind, AContainerIsEveryDiskOfItsDrive) {
    std::string dir = made_by(
        "medium_kind_disks",
        "mformat -C -i disk1.img -f 720 :: && cp disk1.img disk2.img && cp disk1.img disk10.img && "
        "zip -q game.zip disk10.img disk2.img disk1.img && mkdir -p s/b s/a && echo 1 >s/a/SOURCE.001 && "
        "echo 2 >s/b/source.002 && (cd s && zip -qr ../sets.zip b a)");
    host_unmap_all_drives();
    ASSERT_EQ(host_map_drive('A', (dir + "/game.zip").c_str()), 0);
    ASSERT_EQ(host_add_medium('A', (dir + "/sets.zip").c_str()), 0);
    const char* names[] = {"game.zip:disk1.img", "game.zip:disk2.img", "game.zip:disk10.img", "sets.zip:a",
                           "sets.zip:b"};
    ASSERT_EQ(host_medium_count('A'), 5);
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(host_medium_name('A', i), names[i]);
    host_unmap_all_drives();
}

// What a program may read as an input file: regular files and block devices; the
// others are named for what they are, and none of them is opened to find out.
TEST(MediumKind, InputFilesAreRegularFilesOrBlockDevices) {
    std::string dir = make_temp_dir("input_file_problem");
    ASSERT_TRUE(write_file(dir + "/file.arj", "x"));
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    ASSERT_EQ(run_command("python3 -c 'import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' " +
                          shell_quoted(dir + "/socket")), 0);
    struct Case { std::string path; const char* problem; };
    const Case cases[] = {
        {dir + "/file.arj", ""},
        {dir + "/missing.arj", "no such file or folder"},
        {dir, "a folder"},
        {dir + "/pipe", "a FIFO, not a file or a block device"},
        {dir + "/socket", "a socket, not a file or a block device"},
        {"/dev/null", "a character device, not a file or a block device"},
    };
    for (const Case& c : cases) EXPECT_EQ(input_file_problem(c.path), c.problem) << c.path;
}

}  // namespace
