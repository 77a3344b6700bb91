// Floppy images as drives, through the DOS services: images made here by the real
// mtools (1.44 MB and 720 KB) are read like disks (sub-folders, short names of long and
// lower-case names, fragmented files, free space in the image's own clusters), refuse
// every write with the critical error "write protected", and are never changed; a
// damaged image gives its disk's critical error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"
#include "support/test_support.h"

namespace {



std::vector<uint8_t> codes;  // the critical-error codes the handler was called with
int retries_left = 0;        // retry answers before ignore

int record(uint16_t, uint8_t code) {
    codes.push_back(code);
    return retries_left-- > 0 ? 1 : 0;
}

// Reads a whole file through the DOS services, in reads of chunk bytes.
std::string dos_read_whole(const char* path, uint32_t chunk) {
    uint16_t handle = dos_open_file(path);
    if (handle == 0) return "(not opened)";
    std::string data;
    std::vector<char> buffer(chunk);
    for (int32_t got; (got = dos_read_file(handle, buffer.data(), chunk)) > 0;) data.append(buffer.data(), size_t(got));
    dos_close_file(handle);
    return data;
}

long long mdir_bytes_free(const std::string& image) {
    std::string output;
    EXPECT_EQ(run_command_output("mdir -i " + shell_quoted(image) + " ::", &output), 0) << output;
    size_t end = output.find(" bytes free");
    std::string digits;
    for (size_t i = output.rfind('\n', end) + 1; i < end; i++)
        if (output[i] >= '0' && output[i] <= '9') digits += output[i];
    return std::stoll(digits);
}

class ImageDrive : public ::testing::Test {
protected:
    void SetUp() override {
        host_unmap_all_drives();
        codes.clear();
        retries_left = 0;
        dir = make_temp_dir("image-drive");
        ASSERT_EQ(host_map_drive('C', dir.c_str()), 0);
        ASSERT_EQ(host_set_current_drive('C'), 0);
        dos_set_critical_error_handler(record);
    }
    void TearDown() override { host_unmap_all_drives(); }

    // A floppy image of the format (1440, 720) with a label, a file of each kind and a
    // file whose clusters are split around another's.
    std::string make_disk(int format) {
        std::string image = dir + "/disk" + std::to_string(format) + ".img";
        EXPECT_TRUE(write_file(dir + "/SOURCE.001", noise(200000, 1)));
        EXPECT_TRUE(write_file(dir + "/lower.txt", "small letters"));
        EXPECT_TRUE(write_file(dir + "/A long name.text", "long"));
        EXPECT_TRUE(write_file(dir + "/DATA.BIN", noise(70000, 2)));
        EXPECT_TRUE(write_file(dir + "/HOLE.BIN", noise(5000, 3)));
        EXPECT_TRUE(write_file(dir + "/SPLIT.BIN", noise(30000, 4)));
        sh("cd " + shell_quoted(dir) + " && mformat -C -i " + shell_quoted(image) + " -f " + std::to_string(format) +
           " -v GAME :: && mcopy -i " + shell_quoted(image) + " SOURCE.001 lower.txt 'A long name.text' HOLE.BIN :: && "
           "mmd -i " + shell_quoted(image) + " ::Sub ::Sub/Deep && mcopy -i " + shell_quoted(image) + " DATA.BIN ::Sub/Deep/ && "
           "mdel -i " + shell_quoted(image) + " ::HOLE.BIN && mcopy -i " + shell_quoted(image) + " SPLIT.BIN ::");
        return image;
    }
    std::string dir;
};

TEST_F(ImageDrive, ReadsLikeAFloppyInEachFormat) {
    const struct { int format; uint16_t sectors_per_cluster; } formats[] = {{1440, 1}, {720, 2}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.format);
        std::string image = make_disk(f.format);
        ASSERT_EQ(host_map_drive('A', image.c_str()), 0);
        EXPECT_TRUE(dos_read_whole("A:SOURCE.001", 32768) == read_file(dir + "/SOURCE.001"));
        EXPECT_TRUE(dos_read_whole("a:\\sub\\deep\\data.bin", 5000) == read_file(dir + "/DATA.BIN"));
        EXPECT_TRUE(dos_read_whole("A:SPLIT.BIN", 4096) == read_file(dir + "/SPLIT.BIN"));
        EXPECT_EQ(dos_read_whole("A:LOWER.TXT", 100), "small letters");
        EXPECT_EQ(dos_read_whole("A:ALONGN~1.TEX", 100), "long");
        EXPECT_EQ(dos_open_file("A:HOLE.BIN"), 0);  // deleted
        EXPECT_EQ(dos_open_file("A:SUB"), 0);       // a directory

        // Positions from the start and from the end, reads past the end.
        uint16_t handle = dos_open_file("A:SOURCE.001");
        ASSERT_NE(handle, 0);
        EXPECT_EQ(dos_set_position(handle, 0, DOS_SEEK_END), 200000);
        EXPECT_EQ(dos_set_position(handle, 199990, DOS_SEEK_START), 199990);
        char tail[64];
        EXPECT_EQ(dos_read_file(handle, tail, sizeof tail), 10);
        EXPECT_EQ(dos_read_file(handle, tail, sizeof tail), 0);
        EXPECT_EQ(dos_write_file(handle, "x", 1), -1);
        EXPECT_EQ(dos_close_file(handle), 1);

        EXPECT_EQ(dos_find_first("A:*.001"), 0);
        EXPECT_EQ(dos_find_first("A:\\SUB\\DEEP\\*.*"), 0);
        EXPECT_EQ(dos_find_first("A:GAME"), 18);  // the volume label is no file
        EXPECT_EQ(dos_change_directory("A:\\SUB"), 0);
        EXPECT_TRUE(dos_read_whole("A:DEEP\\DATA.BIN", 65536) == read_file(dir + "/DATA.BIN"));
        EXPECT_NE(dos_change_directory("A:\\LOWER.TXT"), 0);

        // The image's own clusters, as mtools counts them.
        DosFreeSpace space{};
        ASSERT_EQ(dos_free_space(1, &space), 0);
        EXPECT_EQ(space.bytes_per_sector, 512);
        EXPECT_EQ(space.sectors_per_cluster, f.sectors_per_cluster);
        EXPECT_EQ((long long)space.available_clusters * 512 * f.sectors_per_cluster, mdir_bytes_free(image));
        EXPECT_TRUE(codes.empty());
    }
}

TEST_F(ImageDrive, WritesAreRefusedAsOnAWriteProtectedDisk) {
    std::string image = make_disk(1440);
    std::string before = read_file(image);
    ASSERT_EQ(host_map_drive('A', image.c_str()), 0);
    struct Write { const char* what; bool (*run)(); };
    const Write writes[] = {
        {"create a new file", [] { return dos_create_file("A:NEW.TXT") != 0; }},
        {"create over a file", [] { return dos_create_file("A:SOURCE.001") != 0; }},
        {"delete", [] { return dos_delete_file("A:\\SOURCE.001") == 0; }},
        {"make a directory", [] { return dos_make_directory("A:\\SUB\\NEW") == 0; }},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        codes.clear();
        EXPECT_FALSE(w.run());
        EXPECT_EQ(codes, std::vector<uint8_t>{0});
        // Retry asks again, as a floppy still write-protected does.
        codes.clear();
        retries_left = 1;
        EXPECT_FALSE(w.run());
        EXPECT_EQ(codes, (std::vector<uint8_t>{0, 0}));
    }
    // What fails before DOS would write is the ordinary error it is on any disk.
    codes.clear();
    EXPECT_EQ(dos_delete_file("A:MISSING.TXT"), 2);
    EXPECT_NE(dos_make_directory("A:\\SUB"), 0);
    EXPECT_EQ(dos_create_file("A:\\NONE\\NEW.TXT"), 0);
    EXPECT_TRUE(codes.empty());
    EXPECT_TRUE(dos_read_whole("A:SOURCE.001", 32768) == read_file(dir + "/SOURCE.001"));
    host_unmap_all_drives();
    EXPECT_TRUE(read_file(image) == before) << "the image was changed";
}

TEST_F(ImageDrive, DamagedImagesGiveTheirDisksCriticalError) {
    std::string image = make_disk(1440);
    std::string good = read_file(image);
    std::string garbage = good;
    garbage[11] = 3;  // 768 bytes per sector
    // SOURCE.001's entry claims 0xFFFFFFFF bytes, more than the disk holds.
    std::string oversized = good;
    size_t entry = oversized.find("SOURCE  001");
    ASSERT_NE(entry, std::string::npos);
    oversized.replace(entry + 28, 4, 4, '\xFF');
    struct Damage { const char* what; std::string bytes; const char* path; uint8_t code; bool opens; };
    const Damage damages[] = {
        {"boot sector makes no sense", garbage, "A:SOURCE.001", 7, false},
        {"cut inside a file's data", good.substr(0, 100000), "A:SOURCE.001", 8, true},
        {"cut inside the FAT", good.substr(0, 1000), "A:SOURCE.001", 8, false},
        {"a size the disk cannot hold", oversized, "A:SOURCE.001", 8, false},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        std::string damaged = dir + "/damaged.img";
        ASSERT_TRUE(write_file(damaged, d.bytes));
        host_unmap_all_drives();
        ASSERT_EQ(host_map_drive('C', dir.c_str()), 0);
        dos_set_critical_error_handler(record);
        ASSERT_EQ(host_map_drive('A', damaged.c_str()), 0);
        codes.clear();
        std::string data = dos_read_whole(d.path, 32768);
        EXPECT_EQ(data != "(not opened)", d.opens);
        EXPECT_LT(data.size(), 200000u);
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes[0], d.code);
    }
}

}  // namespace
