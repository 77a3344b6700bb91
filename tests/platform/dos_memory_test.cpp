// Conventional memory blocks: the fixed budget, release and reuse, alignment, and the
// installer's own load.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"

namespace {

class DosMemory : public ::testing::Test {
protected:
    void SetUp() override { host_unmap_all_drives(); }
    void TearDown() override { host_unmap_all_drives(); }
};

TEST_F(DosMemory, TheDefaultBudgetHoldsTheInstallersBlocksButNotMore) {
    EXPECT_EQ(host_memory_free(), (640u - 96u) * 1024u);
    void* image = dos_obtain_memory(8192);    // the ~128 KB form image
    void* buffer = dos_obtain_memory(4096);   // the 64 KB archive buffer
    void* window = dos_obtain_memory(2048);   // a 32 KB window
    ASSERT_NE(image, nullptr);
    ASSERT_NE(buffer, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(host_memory_free(), (640u - 96u - 224u) * 1024u);
    EXPECT_EQ(dos_obtain_memory(uint16_t(host_memory_free() / 16 + 1)), nullptr);
    void* rest = dos_obtain_memory(uint16_t(host_memory_free() / 16));
    EXPECT_NE(rest, nullptr);
    EXPECT_EQ(host_memory_free(), 0u);
    EXPECT_EQ(dos_obtain_memory(1), nullptr);
    for (void* block : {image, buffer, window, rest}) dos_release_memory(block);
    EXPECT_EQ(host_memory_free(), (640u - 96u) * 1024u);
}

TEST_F(DosMemory, ReleaseMakesRoomAndBlocksAreAlignedRealMemory) {
    host_set_memory_budget(64 * 1024);
    void* whole = dos_obtain_memory(4096);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(dos_obtain_memory(1), nullptr);
    dos_release_memory(whole);
    EXPECT_EQ(host_memory_free(), 64u * 1024u);

    std::vector<void*> blocks;
    for (uint16_t paragraphs : {1, 3, 17, 255, 1000}) {
        void* block = dos_obtain_memory(paragraphs);
        ASSERT_NE(block, nullptr) << paragraphs;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << paragraphs;
        std::memset(block, 0xA5, size_t(paragraphs) * 16);  // the whole block is usable
        blocks.push_back(block);
    }
    EXPECT_EQ(host_memory_free(), 64u * 1024u - (1 + 3 + 17 + 255 + 1000) * 16u);
    int dummy = 0;
    dos_release_memory(&dummy);  // not a block: nothing changes
    EXPECT_EQ(host_memory_free(), 64u * 1024u - (1 + 3 + 17 + 255 + 1000) * 16u);
    for (void* block : blocks) dos_release_memory(block);
    EXPECT_EQ(host_memory_free(), 64u * 1024u);

    // A block held across a reset stays usable; the budget is whole again.
    void* kept = dos_obtain_memory(100);
    ASSERT_NE(kept, nullptr);
    host_unmap_all_drives();
    EXPECT_EQ(host_memory_free(), (640u - 96u) * 1024u);
    std::memset(kept, 1, 1600);
    dos_release_memory(kept);
    EXPECT_EQ(host_memory_free(), (640u - 96u) * 1024u);
}

}  // namespace
