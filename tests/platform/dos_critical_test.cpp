// Critical errors: host failures and injected faults reach the installed handler with
// DOS's inputs; retry repeats the operation, ignore fails it, and without a handler the
// operation simply fails. Ordinary failures never reach the handler.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_critical.h"
#include "platform/dos/machine_control.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

struct Call { uint16_t not_disk; uint8_t code; };
std::vector<Call> calls;
int answer = 0;                       // what the handler answers
std::function<void()> on_call;        // what else the handler does

int test_handler(uint16_t not_disk, uint8_t code) {
    calls.push_back(Call{not_disk, code});
    if (on_call) on_call();
    return answer;
}

class DosCritical : public ::testing::Test {
protected:
    void SetUp() override {
        host_unmap_all_drives();
        calls.clear();
        answer = 0;
        on_call = nullptr;
        root = make_temp_dir("dos-critical");
        ASSERT_EQ(host_map_drive('C', root.c_str()), 0);
        ASSERT_EQ(host_set_current_drive('C'), 0);
        fs::create_directory(root + "/DIR");
        ASSERT_TRUE(write_file(root + "/DATA.BIN", "0123456789"));
    }
    void TearDown() override {
        on_call = nullptr;
        host_unmap_all_drives();
    }
    std::string root;
};

// One DOS operation of each kind, reporting whether it succeeded.
struct Operation { HostOperation kind; const char* name; bool (*run)(); };

bool open_data() {
    uint16_t handle = dos_open_file("DATA.BIN");
    if (handle != 0) dos_close_file(handle);
    return handle != 0;
}
bool create_new() {
    uint16_t handle = dos_create_file("NEW.BIN");
    if (handle != 0) dos_close_file(handle);
    return handle != 0;
}
bool read_data() {
    uint16_t handle = dos_open_file("DATA.BIN");
    char buffer[10] = {};
    int32_t count = dos_read_file(handle, buffer, 10);
    dos_close_file(handle);
    return count == 10 && std::string(buffer, 10) == "0123456789";
}
bool write_data() {
    uint16_t handle = dos_create_file("OUT.BIN");
    int32_t count = dos_write_file(handle, "abc", 3);
    dos_close_file(handle);
    return count == 3;
}
bool find_dir() { return dos_find_first("DIR") == 0; }
bool make_dir() { return dos_make_directory("MADE") == 0; }
bool change_dir() { return dos_change_directory("DIR") == 0; }
bool delete_data() { return dos_delete_file("DATA.BIN") == 0; }
bool free_space() {
    DosFreeSpace space{};
    return dos_free_space(3, &space) == 0;
}

const Operation operations[] = {
    {HOST_OP_OPEN, "open", open_data},     {HOST_OP_CREATE, "create", create_new},
    {HOST_OP_READ, "read", read_data},     {HOST_OP_WRITE, "write", write_data},
    {HOST_OP_FIND, "find", find_dir},      {HOST_OP_MKDIR, "mkdir", make_dir},
    {HOST_OP_CHDIR, "chdir", change_dir},  {HOST_OP_DELETE, "delete", delete_data},
    {HOST_OP_FREE_SPACE, "free space", free_space},
};

TEST_F(DosCritical, InjectedFaultsReachTheHandlerForEveryOperation) {
    dos_set_critical_error_handler(test_handler);
    for (const Operation& op : operations) {
        // Retry: the handler is called once per failing attempt, then the operation succeeds.
        calls.clear();
        answer = 1;
        host_inject_fault('c', op.kind, 2, 12);
        EXPECT_TRUE(op.run()) << op.name;
        ASSERT_EQ(calls.size(), 2u) << op.name;
        EXPECT_EQ(calls[0].not_disk, 0) << op.name;
        EXPECT_EQ(calls[1].code, 12) << op.name;
        SetUp();
        dos_set_critical_error_handler(test_handler);

        // Ignore: the operation fails and leaves the disk as it was.
        answer = 0;
        host_inject_fault('C', op.kind, 1, 10);
        EXPECT_FALSE(op.run()) << op.name;
        EXPECT_EQ(calls.size(), 1u) << op.name;
        EXPECT_FALSE(fs::exists(root + "/NEW.BIN") || fs::exists(root + "/MADE")) << op.name;
        EXPECT_TRUE(fs::exists(root + "/DATA.BIN")) << op.name;
        EXPECT_TRUE(op.run()) << op.name;  // the fault is used up
        SetUp();
        dos_set_critical_error_handler(test_handler);
    }
}

TEST_F(DosCritical, FaultsKeepToTheirDriveAndKindAndNeedAHandler) {
    std::string other = make_temp_dir("dos-critical-d");
    ASSERT_EQ(host_map_drive('D', other.c_str()), 0);
    host_inject_fault('D', HOST_OP_OPEN, 1, 2);
    host_inject_fault('C', HOST_OP_CREATE, 1, 2);
    EXPECT_TRUE(open_data());          // C: open is neither
    EXPECT_FALSE(create_new());        // no handler: it simply fails
    EXPECT_TRUE(create_new());
    host_inject_fault('C', HOST_OP_ANY, 1, 11);
    EXPECT_FALSE(find_dir());
    host_inject_fault('C', HOST_OP_ANY, 5, 11);
    host_clear_faults();
    EXPECT_TRUE(find_dir());
    EXPECT_TRUE(calls.empty());
}

TEST_F(DosCritical, HostFailuresMapToDosCodes) {
    dos_set_critical_error_handler(test_handler);
    // A drive whose folder is missing is not ready; the handler may bring it back.
    std::string later = root + "/LATER";
    ASSERT_EQ(host_map_drive('E', later.c_str()), 0);
    answer = 1;
    on_call = [&] { fs::create_directory(later); };
    uint16_t handle = dos_create_file("E:\\SETUP.LOG");
    EXPECT_NE(handle, 0);
    dos_close_file(handle);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].code, 2);
    EXPECT_TRUE(fs::exists(later + "/SETUP.LOG"));

    // An unmapped floppy drive is an empty one.
    calls.clear();
    answer = 0;
    on_call = nullptr;
    EXPECT_EQ(dos_open_file("A:SOURCE.001"), 0);
    EXPECT_EQ(dos_find_first("B:\\*.*"), 83);  // DOS's "fail" after the handler
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].code, 2);
    EXPECT_EQ(calls[1].code, 2);

    // Ordinary failures are no critical errors.
    calls.clear();
    EXPECT_EQ(dos_open_file("MISSING.BIN"), 0);
    EXPECT_EQ(dos_open_file("Q:\\DATA.BIN"), 0);
    EXPECT_NE(dos_make_directory("DIR"), 0);
    EXPECT_NE(dos_change_directory("NOWHERE"), 0);
    EXPECT_TRUE(calls.empty());

    // The errors a host reports, sorted the way DOS sorts them.
    struct Case { std::errc error; HostOperation kind; int code; } cases[] = {
        {std::errc::read_only_file_system, HOST_OP_CREATE, 0},
        {std::errc::io_error, HOST_OP_READ, 11},
        {std::errc::io_error, HOST_OP_OPEN, 11},
        {std::errc::io_error, HOST_OP_WRITE, 10},
        {std::errc::io_error, HOST_OP_MKDIR, 10},
        {std::errc::no_such_device, HOST_OP_OPEN, 12},
        {std::errc::no_such_device_or_address, HOST_OP_WRITE, 12},
        {std::errc::no_such_file_or_directory, HOST_OP_OPEN, -1},
        {std::errc::permission_denied, HOST_OP_CREATE, -1},
        {std::errc::no_space_on_device, HOST_OP_WRITE, -1},
        {std::errc::file_exists, HOST_OP_MKDIR, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dos_critical_code(int(c.error), c.kind), c.code) << int(c.error);
    EXPECT_EQ(dos_critical_code(DOS_ERROR_NOT_READY, HOST_OP_FIND), 2);
}

TEST_F(DosCritical, TheHandlerMayUseTheServicesAndEndTheProgram) {
    // Like the installer's abort: close the file being read, delete a file, and leave
    // the failing call without returning to it.
    dos_set_critical_error_handler(test_handler);
    uint16_t temp = dos_create_file("TEMP.ARJ");
    ASSERT_NE(temp, 0);
    uint16_t data = dos_open_file("DATA.BIN");
    ASSERT_NE(data, 0);
    struct Ended {};
    on_call = [&] {
        EXPECT_EQ(dos_close_file(data), 1);
        EXPECT_EQ(dos_close_file(temp), 1);
        EXPECT_EQ(dos_delete_file("TEMP.ARJ"), 0);
        throw Ended{};
    };
    host_inject_fault('C', HOST_OP_READ, 1, 11);
    char buffer[10];
    EXPECT_THROW(dos_read_file(data, buffer, 10), Ended);
    EXPECT_FALSE(fs::exists(root + "/TEMP.ARJ"));
    on_call = nullptr;
    calls.clear();
    EXPECT_EQ(dos_open_file("DATA.BIN"), 5);    // the table is whole: lowest handle again
    EXPECT_EQ(dos_close_file(5), 1);

    // A handler that closes the handle and answers retry ends the read, not the process.
    data = dos_open_file("DATA.BIN");
    on_call = [&] { dos_close_file(data); };
    answer = 1;
    host_inject_fault('C', HOST_OP_READ, 1, 11);
    EXPECT_EQ(dos_read_file(data, buffer, 10), 0);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(dos_close_file(data), 0);
}

TEST_F(DosCritical, EachDosCallOfALongReadMeetsItsOwnFaults) {
    ASSERT_TRUE(write_file(root + "/LARGE.BIN", std::string(70000, 'x')));
    dos_set_critical_error_handler(test_handler);
    uint16_t handle = dos_open_file("LARGE.BIN");
    std::vector<char> buffer(70000);
    ASSERT_EQ(dos_read_file(handle, buffer.data(), 32768), 32768);
    host_inject_fault('C', HOST_OP_READ, 1, 11);
    EXPECT_EQ(dos_read_file(handle, buffer.data(), 70000), 0);   // ignored: DOS's fail
    EXPECT_EQ(dos_set_position(handle, 0, DOS_SEEK_START), 0);
    answer = 1;
    host_inject_fault('C', HOST_OP_READ, 3, 11);
    EXPECT_EQ(dos_read_file(handle, buffer.data(), 70000), 70000);  // each call retried
    EXPECT_EQ(calls.size(), 4u);
    dos_close_file(handle);
}

// A real read-only file system: a read-only tmpfs mounted in a mount namespace of its
// own, with this test program run again inside it. Skipped where the host cannot do that.
TEST_F(DosCritical, ReadOnlyFileSystemIsWriteProtected) {
    const char* mounted = std::getenv("DOS_TEST_READ_ONLY_DIR");
    if (mounted == nullptr) {
        std::string dir = make_temp_dir("dos-read-only");
        std::string mount = "mount -t tmpfs -o ro none '" + dir + "'";
        if (run_command("unshare -m sh -c \"" + mount + "\" >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no mount namespace for a read-only file system";
        std::string inner = "DOS_TEST_READ_ONLY_DIR='" + dir + "' exec '" + bin_path("dos_critical_test") +
                            "' --gtest_filter=DosCritical.ReadOnlyFileSystemIsWriteProtected";
        std::string output;
        int status = run_command_output("unshare -m sh -c \"" + mount + " && " + inner + "\"", &output);
        EXPECT_EQ(status, 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        return;
    }
    ASSERT_EQ(host_map_drive('D', mounted), 0);
    dos_set_critical_error_handler(test_handler);
    EXPECT_EQ(dos_create_file("D:\\NEW.TXT"), 0);
    EXPECT_NE(dos_make_directory("D:\\NEWDIR"), 0);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].code, 0);
    EXPECT_EQ(calls[1].code, 0);
    EXPECT_EQ(dos_find_first("D:\\*.*"), 18);  // reading still works: nothing there
    EXPECT_EQ(calls.size(), 2u);
}

}  // namespace

// A drive with two media: a file opened on the one taken out fails with a general
// failure, the one put in is what the drive shows, and a new open works on it.
TEST(DosMediumChange, FilesOfTheMediumTakenOutFailWithGeneralFailure) {
    host_unmap_all_drives();
    calls.clear();
    answer = 0;
    on_call = nullptr;
    std::string first = make_temp_dir("medium-first"), second = make_temp_dir("medium-second");
    ASSERT_TRUE(write_file(first + "/DISK.TXT", "first"));
    ASSERT_TRUE(write_file(second + "/disk.txt", "second"));
    ASSERT_EQ(host_map_drive('A', first.c_str()), 0);
    ASSERT_EQ(host_add_medium('A', second.c_str()), 0);
    dos_set_critical_error_handler(test_handler);
    uint16_t reading = dos_open_file("A:DISK.TXT");
    uint16_t writing = dos_create_file("A:OUT.TXT");
    ASSERT_NE(reading, 0);
    ASSERT_NE(writing, 0);
    ASSERT_EQ(host_change_medium('A'), 1);
    char buffer[16];
    EXPECT_EQ(dos_read_file(reading, buffer, sizeof buffer), 0);
    EXPECT_EQ(dos_write_file(writing, "abc", 3), -1);
    ASSERT_EQ(calls.size(), 2u);
    for (const Call& call : calls) EXPECT_EQ(call.code, 12);
    EXPECT_EQ(dos_close_file(reading), 1);
    EXPECT_EQ(dos_close_file(writing), 1);
    EXPECT_EQ(read_file(first + "/OUT.TXT"), "");
    uint16_t again = dos_open_file("A:DISK.TXT");
    ASSERT_NE(again, 0);
    EXPECT_EQ(dos_read_file(again, buffer, sizeof buffer), 6);
    EXPECT_EQ(std::string(buffer, 6), "second");
    dos_close_file(again);
    // After the last medium comes the first again.
    EXPECT_EQ(host_change_medium('A'), 0);
    EXPECT_EQ(dos_find_first("A:OUT.TXT"), 0);
    EXPECT_EQ(host_change_medium('C'), -1);  // no media
    host_unmap_all_drives();
}
