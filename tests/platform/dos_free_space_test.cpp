// Free space in DOS's 16-bit fields: the host's free bytes without wrapping, the
// capacity cap, the fixed override and drives that are not there.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"
#include "support/test_support.h"
#include "support/drive_c_fixture.h"

namespace fs = std::filesystem;

namespace {

int64_t bytes_of(const DosFreeSpace& space) {
    return int64_t(space.available_clusters) * space.bytes_per_sector * space.sectors_per_cluster;
}

int last_code = -1;
int handler_calls = 0;
int record_and_ignore(uint16_t not_disk, uint8_t code) {
    handler_calls++;
    last_code = not_disk ? -2 : code;
    return 0;
}

class DosFreeSpaceTest : public DriveCTest {};

TEST_F(DosFreeSpaceTest, HostFreeSpaceNeverWrapsTheSigned32BitProduct) {
    DosFreeSpace space{};
    ASSERT_EQ(dos_free_space(3, &space), 0);
    int64_t host_free = int64_t(fs::space(root).available);
    EXPECT_EQ(space.bytes_per_sector, 512);
    EXPECT_LE(bytes_of(space), INT32_MAX);
    if (host_free >= 65535LL * 32768) {
        // A large disk stops at the largest report DOS can give.
        EXPECT_EQ(space.available_clusters, 65535);
        EXPECT_EQ(space.sectors_per_cluster, 64);
    } else {
        EXPECT_LE(bytes_of(space), host_free);
        EXPECT_GT(bytes_of(space), host_free - 64 * 512 - (1 << 20));  // within a cluster or so
    }
    DosFreeSpace current{};
    ASSERT_EQ(dos_free_space(0, &current), 0);  // drive 0 is the current drive
    EXPECT_EQ(current.sectors_per_cluster, space.sectors_per_cluster);
}

TEST_F(DosFreeSpaceTest, CapShowsWhatIsLeftOfIt) {
    struct Case { int64_t cap; int64_t reported; } cases[] = {
        {9437184, 9437184},  // exactly the installer's 9 MB
        {9437183, 9436672},  // one byte less: rounded down to whole clusters
        {0, 0},
        {40LL << 20, 40LL << 20},
        {3LL << 30, 65535LL * 32768},  // a cap beyond 2 GB is reported like a large disk
    };
    for (const Case& c : cases) {
        host_set_drive_capacity('C', c.cap);
        DosFreeSpace space{};
        ASSERT_EQ(dos_free_space(3, &space), 0);
        int64_t host_free = int64_t(fs::space(root).available);
        EXPECT_EQ(bytes_of(space), std::min(c.reported, host_free - host_free % (512 * space.sectors_per_cluster)))
            << c.cap;
    }
}

TEST_F(DosFreeSpaceTest, OverrideAndMissingDrives) {
    host_set_free_space('c', 287, 512, 64);
    DosFreeSpace space{};
    ASSERT_EQ(dos_free_space(3, &space), 0);
    EXPECT_EQ(space.available_clusters, 287);
    EXPECT_EQ(space.bytes_per_sector, 512);
    EXPECT_EQ(space.sectors_per_cluster, 64);

    dos_set_critical_error_handler(record_and_ignore);
    EXPECT_EQ(dos_free_space(4, &space), -1);   // D: is no drive: no critical error
    EXPECT_EQ(dos_free_space(27, &space), -1);
    EXPECT_EQ(handler_calls, 0);
    EXPECT_EQ(dos_free_space(1, &space), -1);   // an unmapped floppy is an empty drive
    EXPECT_EQ(handler_calls, 1);
    EXPECT_EQ(last_code, 2);

    host_unmap_all_drives();
    ASSERT_EQ(host_map_drive('C', root.c_str()), 0);
    ASSERT_EQ(dos_free_space(3, &space), 0);
    EXPECT_NE(space.available_clusters, 287);   // the reset removed the override
}

}  // namespace
