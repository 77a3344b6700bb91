// Disk images read by content: a set made by the real arj and our mkdisks (--images) is
// converted with dsktrans (ImageDisk, TeleDisk, CopyQM, CFI, both CPCEMU DSK kinds) and
// compressed with gzip, bzip2 and xz; each form loads to the very bytes of the raw image,
// the input is never changed and no temporary file is left. Bad inputs give their
// reasons, a cut image the track where it ends. The image medium reads a loaded image
// from memory like a disk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/media/disk_image.h"
#include "platform/common/dos_errors.h"
#include "platform/common/little_endian.h"
#include "platform/media/dos_image_medium.h"
#include "support/imagedisk_marks.h"
#include "support/teledisk_advanced.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

std::string dir;       // the suite's folder: set.arj, the images, the converted files
std::string tmp_dir;   // $TMPDIR while the suite runs: must stay empty
std::string raw_disk;  // disk1.img as mkdisks wrote it

std::vector<uint8_t> bytes_of(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Loads with $TMPDIR set to the suite's own folder, which must be empty afterwards.
int load(const std::string& path, DiskImage* image, std::string* reason) {
    setenv("TMPDIR", tmp_dir.c_str(), 1);
    int result = disk_image_load_file(path, image, reason);
    unsetenv("TMPDIR");
    EXPECT_TRUE(fs::is_empty(tmp_dir)) << "a temporary file was left in $TMPDIR";
    return result;
}

class DiskImageFormats : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = make_temp_dir("disk-image-formats");
        tmp_dir = make_temp_dir("disk-image-tmp");
        ASSERT_TRUE(write_file(dir + "/GAME.BIN", noise(300000, 7)));
        ASSERT_TRUE(write_file(dir + "/README.TXT", "the game's read-me\r\n"));
        sh("cd " + shell_quoted(dir) + " && arj a -m1 -y set.arj GAME.BIN README.TXT >/dev/null && '" +
           bin_path("mkdisks") + "' set.arj images --images >/dev/null");
        raw_disk = read_file(dir + "/images/disk1.img");
        ASSERT_EQ(raw_disk.size(), 1474560u);
    }
};

struct FormatCase {
    const char* file;
    const char* make;    // shell command in dir, from images/disk1.img
    const char* format;  // as the loader names it
};

const FormatCase FORMATS[] = {
    {"plain.img", "cp images/disk1.img plain.img", "raw"},
    {"disk.imd", "dsktrans -itype raw -otype imd images/disk1.img disk.imd", "ImageDisk"},
    {"disk.td0", "dsktrans -itype raw -otype tele images/disk1.img disk.td0", "TeleDisk"},
    {"disk.cqm", "dsktrans -itype raw -otype copyqm images/disk1.img disk.cqm", "CopyQM"},
    {"disk.cfi", "dsktrans -itype raw -otype cfi images/disk1.img disk.cfi", "CFI"},
    {"disk.dsk", "dsktrans -itype raw -otype dsk images/disk1.img disk.dsk", "CPCEMU DSK"},
    {"disk.edsk", "dsktrans -itype raw -otype edsk images/disk1.img disk.edsk", "extended DSK"},
    {"comment.td0", "dsktrans -itype raw -otype tele -comment 'the first disk' images/disk1.img comment.td0",
     "TeleDisk"},
    {"disk.img.gz", "gzip -c images/disk1.img >disk.img.gz", "gzip, raw"},
    {"disk.img.bz2", "bzip2 -c images/disk1.img >disk.img.bz2", "bzip2, raw"},
    {"disk.img.xz", "xz -c images/disk1.img >disk.img.xz", "xz, raw"},
    {"disk.imd.gz", "dsktrans -itype raw -otype imd images/disk1.img d.imd && gzip -c d.imd >disk.imd.gz",
     "gzip, ImageDisk"},
    {"disk.td0.xz", "dsktrans -itype raw -otype tele images/disk1.img d.td0 && xz -c d.td0 >disk.td0.xz",
     "xz, TeleDisk"},
};

TEST_F(DiskImageFormats, EveryFormatLoadsToTheRawImageAndLeavesItsInputAlone) {
    for (const FormatCase& c : FORMATS) {
        SCOPED_TRACE(c.file);
        sh("cd " + shell_quoted(dir) + " && (" + c.make + ") >/dev/null 2>&1");
        std::string path = dir + "/" + c.file;
        std::string before = read_file(path);
        auto written = fs::last_write_time(path);
        DiskImage image;
        std::string reason;
        ASSERT_EQ(load(path, &image, &reason), 0) << reason;
        EXPECT_EQ(image.format, c.format);
        ASSERT_TRUE(image.bytes);
        EXPECT_TRUE(std::string(image.bytes->begin(), image.bytes->end()) == raw_disk);
        EXPECT_EQ(read_file(path), before);
        EXPECT_TRUE(fs::last_write_time(path) == written);
    }
}

struct BadCase {
    const char* what;
    const char* make;    // shell command in dir making bad.bin
    int result;
    const char* reason;  // the start of the reason
};

const BadCase BAD[] = {
    {"a text file", "printf 'just text\\n' >bad.bin", DISK_IMAGE_NOT_IMAGE, "not a disk image"},
    {"an empty file", ": >bad.bin", DISK_IMAGE_NOT_IMAGE, "not a disk image"},
    {"a tar of images (for the container reader)", "tar cf bad.bin images", DISK_IMAGE_NOT_IMAGE,
     "not a disk image"},
    {"a cut ImageDisk file", "dsktrans -itype raw -otype imd images/disk1.img c.imd && head -c 30000 c.imd >bad.bin",
     DISK_IMAGE_DAMAGED, "ImageDisk: cylinder 2 head 0: cut short"},
    {"a cut TeleDisk file", "dsktrans -itype raw -otype tele images/disk1.img c.td0 && head -c 200 c.td0 >bad.bin",
     DISK_IMAGE_DAMAGED, "TeleDisk: cylinder 0 head 0: cut short"},
    {"a cut CopyQM file", "dsktrans -itype raw -otype copyqm images/disk1.img c.cqm && head -c 600 c.cqm >bad.bin",
     DISK_IMAGE_DAMAGED, "CopyQM: cylinder 0 head 0: cut short"},
    {"ImageDisk of a disk with no FAT",
     "head -c 1474560 /dev/zero >z.img && printf '\\353\\074\\220' | dd of=z.img conv=notrunc 2>/dev/null && "
     "dsktrans -itype raw -otype imd -format ibm1440 z.img bad.bin",
     DISK_IMAGE_DAMAGED, "ImageDisk: "},
    {"a cut gzip stream", "gzip -c images/disk1.img | head -c 5000 >bad.bin", DISK_IMAGE_DAMAGED, "gzip: "},
    {"a decompression bomb", "head -c 70000000 /dev/zero | gzip -c >bad.bin", DISK_IMAGE_DAMAGED,
     "gzip: bigger than 64 MB uncompressed"},
    {"a compressed text", "printf 'text\\n' | bzip2 -c >bad.bin", DISK_IMAGE_NOT_IMAGE, "not a disk image"},
    {"a folder", "rm -f bad.bin && mkdir bad.bin", DISK_IMAGE_UNREADABLE, "not a regular file"},
};

TEST_F(DiskImageFormats, BadInputsGiveTheirReasons) {
    for (const BadCase& c : BAD) {
        SCOPED_TRACE(c.what);
        sh("cd " + shell_quoted(dir) + " && rm -rf bad.bin && (" + c.make + ") >/dev/null 2>&1");
        DiskImage image;
        std::string reason;
        EXPECT_EQ(load(dir + "/bad.bin", &image, &reason), c.result);
        EXPECT_EQ(reason.compare(0, std::strlen(c.reason), c.reason), 0) << reason;
        EXPECT_FALSE(image.bytes);
    }
    DiskImage image;
    std::string reason;
    EXPECT_EQ(load(dir + "/missing.img", &image, &reason), DISK_IMAGE_UNREADABLE);
    EXPECT_EQ(disk_image_load_bytes(bytes_of(std::string(80000000, 'x')), &image, &reason), DISK_IMAGE_NOT_IMAGE);
}

// The advanced TeleDisk kind, which no packaged tool writes, made by our writer from
// dsktrans's normal image (with and without a comment): it loads to the raw image too.
TEST_F(DiskImageFormats, AdvancedTeleDiskLoadsToTheRawImage) {
    for (const char* comment : {"", "-comment 'the first disk'"}) {
        SCOPED_TRACE(comment);
        sh("cd " + shell_quoted(dir) + " && dsktrans -itype raw -otype tele " + comment +
           " images/disk1.img normal.td0 >/dev/null 2>&1");
        std::string normal = read_file(dir + "/normal.td0");
        std::vector<uint8_t> advanced = teledisk_advanced_of(bytes_of(normal));
        ASSERT_TRUE(write_file(dir + "/advanced.td0", std::string(advanced.begin(), advanced.end())));
        DiskImage image;
        std::string reason;
        ASSERT_EQ(load(dir + "/advanced.td0", &image, &reason), 0) << reason;
        EXPECT_EQ(image.format, "TeleDisk");
        EXPECT_TRUE(std::string(image.bytes->begin(), image.bytes->end()) == raw_disk);
    }
}

// CopyQM's header is checked (its checksum, the geometry) and so is the data's CRC.
TEST_F(DiskImageFormats, CopyQmHeaderAndDataAreChecked) {
    sh("cd " + shell_quoted(dir) + " && dsktrans -itype raw -otype copyqm images/disk1.img q.cqm >/dev/null 2>&1");
    std::vector<uint8_t> good = bytes_of(read_file(dir + "/q.cqm"));
    // Changes a header byte, the checksum at 0x84 kept right unless told.
    auto changed = [&](size_t at, uint8_t value, bool keep_sum) {
        std::vector<uint8_t> file = good;
        if (keep_sum) file[0x84] = uint8_t(file[0x84] + file[at] - value);
        file[at] = value;
        return file;
    };
    struct {
        const char* what;
        std::vector<uint8_t> file;
        const char* reason;
    } cases[] = {
        {"the checksum", changed(0x1C, 'X', false), "CopyQM: the header's checksum is wrong"},
        {"the data's CRC", changed(0x5C, uint8_t(good[0x5C] ^ 1), true), "CopyQM: the data's CRC is wrong"},
        {"three heads", changed(0x12, 3, true), "CopyQM: 3 heads, not 1 or 2"},
        {"90 cylinders", changed(0x5B, 90, true), "CopyQM: 90 cylinders, not 1-86"},
        {"sectors of 768 bytes", changed(0x04, 0x03, true), "CopyQM: sectors of 768 bytes, not 128-8192"},
        {"40 sectors per track", changed(0x10, 40, true), "CopyQM: 40 sectors per track: not what a track holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DiskImage image;
        std::string reason;
        EXPECT_EQ(disk_image_load_bytes(c.file, &image, &reason), DISK_IMAGE_DAMAGED);
        EXPECT_EQ(reason, c.reason);
    }
}

// An ImageDisk image whose sectors of one file are marked as read with a data error: the
// disk is read, that file fails with "data error" (the critical error the installer
// shows as such) where its bad sector is, and the other files read.
TEST_F(DiskImageFormats, DataErrorSectorsFailOnlyWhereTheyAre) {
    sh("cd " + shell_quoted(dir) + " && dsktrans -itype raw -otype imd images/disk1.img e.imd >/dev/null 2>&1 && "
       "mcopy -n -i images/disk1.img ::SOURCE.001 source.001");
    std::string imd = read_file(dir + "/e.imd");
    // The first cluster of SOURCE.001 is the sector after the root directory (1.44 MB:
    // sector 33, cylinder 0 head 1 sector 16, the second track).
    ASSERT_TRUE(imagedisk_mark_data_error(&imd, 1, 16));
    DiskImage image;
    std::string reason;
    ASSERT_EQ(disk_image_load_bytes(bytes_of(imd), &image, &reason), 0) << reason;
    ASSERT_TRUE(image.bad && image.bad->size() == 1u);
    EXPECT_EQ(image.bad->front().offset, 33u * 512);
    image_medium_reset();
    int medium = image_medium_add_bytes("e.imd", image.bytes, image.bad);
    int file = -1;
    ASSERT_EQ(image_medium_ops.open(medium, {"SOURCE.001"}, &file), 0);
    std::vector<uint8_t> data(4096);
    uint32_t moved = 0;
    EXPECT_EQ(image_medium_ops.read(medium, file, 0, data.data(), 512, &moved), dos_critical_error(FAT_DATA_ERROR));
    EXPECT_EQ(image_medium_ops.read(medium, file, 512, data.data(), 4096, &moved), 0);
    EXPECT_EQ(moved, 4096u);
    EXPECT_TRUE(std::string(data.begin(), data.end()) == read_file(dir + "/source.001").substr(512, 4096));
    image_medium_ops.close(medium, file);
    image_medium_reset();
}

// A loaded image is a disk of the image medium, its files read from memory.
TEST_F(DiskImageFormats, ImageMediumReadsAnImageFromMemory) {
    sh("cd " + shell_quoted(dir) + " && dsktrans -itype raw -otype tele images/disk1.img m.td0 >/dev/null 2>&1 && "
       "mcopy -n -i images/disk1.img ::SOURCE.001 source.001");
    DiskImage image;
    std::string reason;
    ASSERT_EQ(load(dir + "/m.td0", &image, &reason), 0) << reason;
    image_medium_reset();
    int medium = image_medium_add_bytes("m.td0", image.bytes);
    MediumEntry entry;
    ASSERT_EQ(image_medium_ops.look_up(medium, {"SOURCE.001"}, &entry), 0);
    EXPECT_TRUE(entry.exists && !entry.is_dir);
    int file = -1;
    ASSERT_EQ(image_medium_ops.open(medium, {"SOURCE.001"}, &file), 0);
    int64_t size = 0;
    ASSERT_EQ(image_medium_ops.size(medium, file, &size), 0);
    std::vector<uint8_t> data(static_cast<size_t>(size));
    uint32_t moved = 0;
    ASSERT_EQ(image_medium_ops.read(medium, file, 0, data.data(), uint32_t(size), &moved), 0);
    EXPECT_EQ(moved, uint32_t(size));
    EXPECT_TRUE(std::string(data.begin(), data.end()) == read_file(dir + "/source.001"));
    EXPECT_NE(image_medium_ops.write(medium, file, 0, data.data(), 1, &moved), 0);
    image_medium_ops.close(medium, file);
    image_medium_reset();
}

}  // namespace
