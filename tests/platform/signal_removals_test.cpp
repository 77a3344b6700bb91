// What a signal takes away: listed files (by path and beside a folder descriptor),
// listed folders with everything in them however deep, and listed children, stopped
// and waited for; what was dropped from the list stays.
#include "platform/common/signal_removals.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(SignalRemovals, ListedEntriesGoAndDroppedOnesStay) {
    std::string dir = make_temp_dir("signal_removals");
    for (const char* name : {"by_path", "dropped", "beside_fd"}) ASSERT_TRUE(write_file(dir + "/" + name, "x"));
    fs::create_directories(dir + "/tree/a/b/c");
    fs::create_directories(dir + "/tree/empty");
    ASSERT_TRUE(write_file(dir + "/tree/top.txt", "top"));
    ASSERT_TRUE(write_file(dir + "/tree/a/b/c/deep.bin", std::string(5000, 'd')));
    for (int i = 0; i < 200; i++) ASSERT_TRUE(write_file(dir + "/tree/a/many" + std::to_string(i), "m"));
    fs::create_directory_symlink(dir + "/kept", dir + "/tree/link");
    fs::create_directories(dir + "/kept");
    ASSERT_TRUE(write_file(dir + "/kept/mine", "not below the listed folder"));

    int folder_fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder_fd, 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::vector<int> slots = {signal_removal_add_file(AT_FDCWD, (dir + "/by_path").c_str()),
                              signal_removal_add_file(AT_FDCWD, (dir + "/dropped").c_str()),
                              signal_removal_add_file(folder_fd, "beside_fd"),
                              signal_removal_add_folder((dir + "/tree").c_str()),
                              signal_removal_add_child(child)};
    for (int slot : slots) ASSERT_GE(slot, 0);
    signal_removal_drop(slots[1]);

    signal_removal_run();
    EXPECT_FALSE(fs::exists(dir + "/by_path"));
    EXPECT_TRUE(fs::exists(dir + "/dropped"));
    EXPECT_FALSE(fs::exists(dir + "/beside_fd"));
    EXPECT_FALSE(fs::exists(dir + "/tree"));
    EXPECT_EQ(read_file(dir + "/kept/mine"), "not below the listed folder");  // a link is not followed
    // The child was stopped and waited for: there is nothing left to wait for.
    errno = 0;
    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    for (int slot : slots) signal_removal_drop(slot);
    close(folder_fd);
}

TEST(SignalRemovals, ANameTooLongIsRefused) {
    std::string long_name(5000, 'n');
    EXPECT_EQ(signal_removal_add_file(AT_FDCWD, long_name.c_str()), -1);
    EXPECT_EQ(signal_removal_add_folder(long_name.c_str()), -1);
}

}  // namespace
