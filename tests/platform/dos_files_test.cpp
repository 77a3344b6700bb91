// Files by handle over a host folder: create, open, read, write, set position, close
// and delete with DOS's results, counts beyond one 32 KB DOS call, bad handles, and a
// full disk made with the drive's capacity cap.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"
#include "support/test_support.h"
#include "support/drive_c_fixture.h"

namespace fs = std::filesystem;

namespace {

int handler_calls = 0;
int count_and_ignore(uint16_t, uint8_t) {
    handler_calls++;
    return 0;
}

std::string pattern(size_t size) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; i++) data[i] = char((i * 7 + i / 251) & 0xFF);
    return data;
}

class DosFiles : public DriveCTest {};

TEST_F(DosFiles, LargeCountsRoundTripThroughManyDosCalls) {
    const size_t size = 100000;  // three full 32 KB calls and a short one
    std::string data = pattern(size);
    uint16_t out = dos_create_file("BIG.DAT");
    ASSERT_GE(out, 5);
    EXPECT_EQ(dos_write_file(out, data.data(), uint32_t(size)), int32_t(size));
    EXPECT_EQ(dos_set_position(out, 0, DOS_SEEK_END), int32_t(size));
    EXPECT_EQ(dos_close_file(out), 1);
    EXPECT_EQ(read_file(root + "/BIG.DAT"), data);

    uint16_t in = dos_open_file("big.dat");
    ASSERT_GE(in, 5);
    std::vector<char> back(size + 5000, '\x55');
    EXPECT_EQ(dos_read_file(in, back.data(), uint32_t(back.size())), int32_t(size));
    EXPECT_EQ(std::string(back.data(), size), data);
    EXPECT_EQ(back[size], '\x55');  // nothing written past what was read
    EXPECT_EQ(dos_read_file(in, back.data(), 10), 0);  // at the end

    EXPECT_EQ(dos_set_position(in, 65536, DOS_SEEK_START), 65536);
    EXPECT_EQ(dos_read_file(in, back.data(), 40000), int32_t(size - 65536));
    EXPECT_EQ(std::string(back.data(), size - 65536), data.substr(65536));
    EXPECT_EQ(dos_set_position(in, -10, DOS_SEEK_END), int32_t(size - 10));
    EXPECT_EQ(dos_read_file(in, back.data(), 10), 10);
    EXPECT_EQ(dos_set_position(in, -1, DOS_SEEK_START), -1);
    EXPECT_EQ(dos_set_position(in, 0, 7), -1);
    EXPECT_EQ(dos_close_file(in), 1);
}

TEST_F(DosFiles, CreateEmptiesAnExistingFileUnderAnyCase) {
    ASSERT_TRUE(write_file(root + "/Temp.Arj", "old contents"));
    uint16_t handle = dos_create_file("TEMP.ARJ");
    ASSERT_NE(handle, 0);
    EXPECT_EQ(dos_set_position(handle, 0, DOS_SEEK_END), 0);
    EXPECT_EQ(dos_write_file(handle, "new", 3), 3);
    dos_close_file(handle);
    EXPECT_EQ(read_file(root + "/Temp.Arj"), "new");
    EXPECT_FALSE(fs::exists(root + "/TEMP.ARJ"));
}

TEST_F(DosFiles, HandlesAreSmallReusedAndCheckedOnEveryCall) {
    ASSERT_TRUE(write_file(root + "/A.TXT", "aaaa"));
    uint16_t first = dos_open_file("A.TXT");
    uint16_t second = dos_create_file("B.TXT");
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 6);
    EXPECT_EQ(dos_close_file(first), 1);
    EXPECT_EQ(dos_open_file("A.TXT"), first);  // the lowest free handle again

    // A file opened for reading cannot be written.
    EXPECT_EQ(dos_write_file(first, "x", 1), -1);
    EXPECT_EQ(read_file(root + "/A.TXT"), "aaaa");

    EXPECT_EQ(dos_close_file(second), 1);
    char buffer[4];
    for (uint16_t bad : {uint16_t(0), uint16_t(1), uint16_t(4), second, uint16_t(300), uint16_t(65535)}) {
        EXPECT_EQ(dos_read_file(bad, buffer, 4), 0) << bad;
        EXPECT_EQ(dos_write_file(bad, "x", 1), -1) << bad;
        EXPECT_EQ(dos_set_position(bad, 0, DOS_SEEK_START), -1) << bad;
        EXPECT_EQ(dos_close_file(bad), 0) << bad;
    }
}

TEST_F(DosFiles, OpenAndDeleteResults) {
    fs::create_directory(root + "/DIR");
    ASSERT_TRUE(write_file(root + "/Gone.txt", "x"));
    EXPECT_EQ(dos_open_file("MISSING.TXT"), 0);
    EXPECT_EQ(dos_open_file("NODIR\\A.TXT"), 0);
    EXPECT_EQ(dos_open_file("DIR"), 0);
    EXPECT_EQ(dos_create_file("DIR"), 0);
    EXPECT_EQ(dos_create_file("NODIR\\A.TXT"), 0);

    EXPECT_EQ(dos_delete_file("GONE.TXT"), 0);
    EXPECT_FALSE(fs::exists(root + "/Gone.txt"));
    EXPECT_NE(dos_delete_file("GONE.TXT"), 0);
    EXPECT_NE(dos_delete_file("DIR"), 0);
    EXPECT_TRUE(fs::is_directory(root + "/DIR"));
}

TEST_F(DosFiles, HostFileOutsideTheDrivesOpensReadOnly) {
    std::string outside = make_temp_dir("dos-files-host") + "/archive.arj";
    ASSERT_TRUE(write_file(outside, "ARJ data"));
    uint16_t handle = host_open_file(outside.c_str());
    ASSERT_GE(handle, 5);
    char buffer[16];
    EXPECT_EQ(dos_read_file(handle, buffer, sizeof buffer), 8);
    EXPECT_EQ(std::string(buffer, 8), "ARJ data");
    EXPECT_EQ(dos_set_position(handle, 0, DOS_SEEK_END), 8);
    EXPECT_EQ(dos_write_file(handle, "x", 1), -1);
    EXPECT_EQ(dos_close_file(handle), 1);
    EXPECT_EQ(read_file(outside), "ARJ data");
    EXPECT_EQ(host_open_file((outside + ".none").c_str()), 0);
    EXPECT_EQ(host_open_file(root.c_str()), 0);
    // A FIFO is no file: it is refused at once, where an open would wait for a writer.
    std::string fifo = fs::path(outside).parent_path().string() + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(host_open_file(fifo.c_str()), 0);
}

TEST_F(DosFiles, FullDiskGivesAShortWriteWithoutACriticalError) {
    dos_set_critical_error_handler(count_and_ignore);
    handler_calls = 0;
    host_set_drive_capacity('C', 40000);
    std::string data = pattern(100000);
    uint16_t handle = dos_create_file("FULL.DAT");
    ASSERT_NE(handle, 0);
    EXPECT_EQ(dos_write_file(handle, data.data(), 30000), 30000);
    EXPECT_EQ(dos_write_file(handle, data.data() + 30000, 70000), 10000);
    EXPECT_EQ(dos_write_file(handle, data.data(), 1), 0);  // full: a count of 0, not a failure

    DosFreeSpace space{};
    ASSERT_EQ(dos_free_space(3, &space), 0);
    EXPECT_EQ(space.available_clusters, 0);

    // Overwriting what is there adds nothing and still fits.
    EXPECT_EQ(dos_set_position(handle, 0, DOS_SEEK_START), 0);
    EXPECT_EQ(dos_write_file(handle, "OVER", 4), 4);
    dos_close_file(handle);
    EXPECT_EQ(handler_calls, 0);
    EXPECT_EQ(fs::file_size(root + "/FULL.DAT"), 40000u);
    EXPECT_EQ(read_file(root + "/FULL.DAT"), "OVER" + data.substr(4, 39996));

    // Deleting the file gives its space back.
    ASSERT_EQ(dos_delete_file("FULL.DAT"), 0);
    ASSERT_EQ(dos_free_space(3, &space), 0);
    EXPECT_EQ(uint32_t(space.available_clusters) * space.bytes_per_sector * space.sectors_per_cluster, 39936u);
    handle = dos_create_file("AGAIN.DAT");
    EXPECT_EQ(dos_write_file(handle, data.data(), 50000), 40000);
    dos_close_file(handle);

    host_set_drive_capacity('C', -1);
    handle = dos_create_file("AGAIN.DAT");
    EXPECT_EQ(dos_write_file(handle, data.data(), 50000), 50000);
    dos_close_file(handle);
}

// The position and the size a handle keeps: writes over the middle, from the current
// position, and past the end (the gap reads as zeros) land where the host file has them.
TEST_F(DosFiles, WritesLandAtTheHandlesPositionAndMoveItsEnd) {
    uint16_t handle = dos_create_file("PLACES.BIN");
    ASSERT_NE(handle, 0);
    ASSERT_EQ(dos_write_file(handle, "abcdefgh", 8), 8);
    EXPECT_EQ(dos_set_position(handle, 2, DOS_SEEK_START), 2);
    ASSERT_EQ(dos_write_file(handle, "XY", 2), 2);
    EXPECT_EQ(dos_set_position(handle, 1, 1), 5);           // from the current position
    ASSERT_EQ(dos_write_file(handle, "Z", 1), 1);
    EXPECT_EQ(dos_set_position(handle, 0, DOS_SEEK_END), 8);  // overwriting kept the size
    EXPECT_EQ(dos_set_position(handle, 2, DOS_SEEK_END), 10);
    ASSERT_EQ(dos_write_file(handle, "!", 1), 1);
    EXPECT_EQ(dos_set_position(handle, 0, DOS_SEEK_END), 11);
    char back[16] = {};
    EXPECT_EQ(dos_set_position(handle, 0, DOS_SEEK_START), 0);
    EXPECT_EQ(dos_read_file(handle, back, sizeof back), 11);
    EXPECT_EQ(std::string(back, 11), std::string("abXYeZgh\0\0!", 11));
    EXPECT_EQ(dos_close_file(handle), 1);
    EXPECT_EQ(read_file(root + "/PLACES.BIN"), std::string("abXYeZgh\0\0!", 11));
}

// Writes are gathered: they reach the host file at 64 KB, at a seek, a read and at
// close, in the order the program made them.
TEST_F(DosFiles, GatheredWritesReachTheHostBeforeAnyOtherOperation) {
    std::string data = pattern(70000);
    uint16_t handle = dos_create_file("GATHER.BIN");
    ASSERT_NE(handle, 0);
    ASSERT_EQ(dos_write_file(handle, data.data(), 1000), 1000);
    EXPECT_EQ(fs::file_size(root + "/GATHER.BIN"), 0u);  // still gathered
    EXPECT_EQ(dos_set_position(handle, 0, DOS_SEEK_END), 1000);
    EXPECT_EQ(fs::file_size(root + "/GATHER.BIN"), 1000u);
    ASSERT_EQ(dos_write_file(handle, data.data() + 1000, 69000), 69000);
    EXPECT_GE(fs::file_size(root + "/GATHER.BIN"), 65536u);
    char first[4];
    EXPECT_EQ(dos_set_position(handle, 0, DOS_SEEK_START), 0);
    ASSERT_EQ(dos_write_file(handle, "WXYZ", 4), 4);
    EXPECT_EQ(dos_set_position(handle, 0, DOS_SEEK_START), 0);
    EXPECT_EQ(dos_read_file(handle, first, 4), 4);
    EXPECT_EQ(std::string(first, 4), "WXYZ");
    EXPECT_EQ(dos_close_file(handle), 1);
    EXPECT_EQ(read_file(root + "/GATHER.BIN"), "WXYZ" + data.substr(4));
}

// A host disk that fills (here the process's file-size limit): the write during which
// it fills is cut short, as without gathering; bytes that earlier writes reported and
// that found no room make the operation that tried to place them fail, close included.
TEST_F(DosFiles, AFailedPlacingOfGatheredBytesIsReportedByItsOperation) {
    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = old_limit;
    limit.rlim_cur = 66000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::string data = pattern(80000);
    uint16_t cut = dos_create_file("CUT.BIN");
    EXPECT_EQ(dos_write_file(cut, data.data(), 30000), 30000);
    EXPECT_EQ(dos_write_file(cut, data.data() + 30000, 30000), 30000);
    EXPECT_EQ(dos_write_file(cut, data.data() + 60000, 10000), 6000);  // filled during this write
    EXPECT_EQ(dos_close_file(cut), 1);
    EXPECT_EQ(read_file(root + "/CUT.BIN"), data.substr(0, 66000));
    EXPECT_EQ(dos_delete_file("CUT.BIN"), 0);
    limit.rlim_cur = 50000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    uint16_t late = dos_create_file("LATE.BIN");
    EXPECT_EQ(dos_write_file(late, data.data(), 60000), 60000);  // gathered, not yet placed
    EXPECT_EQ(dos_close_file(late), 0);
    uint16_t seek = dos_create_file("SEEK.BIN");
    EXPECT_EQ(dos_write_file(seek, data.data(), 60000), 60000);
    EXPECT_EQ(dos_set_position(seek, 0, DOS_SEEK_START), -1);
    dos_close_file(seek);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(read_file(root + "/LATE.BIN").size(), 50000u);
}

}  // namespace
