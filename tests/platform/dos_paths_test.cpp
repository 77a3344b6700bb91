// DOS paths over a host folder: case, 8.3 names, refused names, "." and "..", the
// current directory of each drive, paths that try to leave the drive's folder, and
// what the DOS layer keeps of a folder while it or another program changes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"
#include "support/test_support.h"
#include "support/drive_c_fixture.h"

namespace fs = std::filesystem;

namespace {

class DosPaths : public DriveCTest {
protected:
    // Opens and reads a whole small file through DOS; "" when it cannot be opened.
    std::string dos_read(const char* path) {
        uint16_t handle = dos_open_file(path);
        if (handle == 0) return "<none>";
        char buffer[256];
        int32_t count = dos_read_file(handle, buffer, sizeof buffer);
        dos_close_file(handle);
        return std::string(buffer, size_t(count));
    }
};

TEST_F(DosPaths, ExistingFilesAreFoundWithoutRegardToCase) {
    fs::create_directory(root + "/Sub");
    ASSERT_TRUE(write_file(root + "/Source.001", "disk one"));
    ASSERT_TRUE(write_file(root + "/Sub/inner.txt", "inner"));
    struct Case { const char* path; const char* content; } cases[] = {
        {"source.001", "disk one"},
        {"SOURCE.001", "disk one"},
        {"C:SOURCE.001", "disk one"},
        {"c:\\Source.001", "disk one"},
        {"/source.001", "disk one"},                 // DOS takes / as a separator too
        {".\\SOURCE.001", "disk one"},
        {"SUB\\..\\SOURCE.001", "disk one"},
        {"\\..\\..\\SOURCE.001", "disk one"},         // ".." at the root stays at the root
        {"SOURCE.0019", "disk one"},                 // the extension is cut to 3
        {"sub\\INNER.TXT", "inner"},
        {"SUB\\.\\inner.txt", "inner"},
        {"C:\\SUB\\INNER.TXTX", "inner"},
        {"innerxyz\\..\\SUB\\INNER.TXT", "inner"},   // ".." is applied to the names
        {"INNER.TXT", "<none>"},
        {"SOURCE.01", "<none>"},
        {"SUB\\SOURCE.001", "<none>"},
    };
    for (const Case& c : cases) EXPECT_EQ(dos_read(c.path), c.content) << c.path;
}

TEST_F(DosPaths, NewEntriesGetTheirUpperCase83Name) {
    struct Case { const char* dos_name; const char* host_name; } cases[] = {
        {"readme.txt", "README.TXT"},
        {"VeryLongName.text", "VERYLONG.TEX"},
        {"noext", "NOEXT"},
        {"trail.", "TRAIL"},
        {"a.b", "A.B"},
        {"x$~!_-.@#", "X$~!_-.@#"},
        // A Big5 character whose second byte is a backslash is one character, not a
        // separator, and is not changed by upper-casing.
        {"\xA5\x5C" "ab.txt", "\xA5\x5C" "AB.TXT"},
    };
    for (const Case& c : cases) {
        uint16_t handle = dos_create_file(c.dos_name);
        ASSERT_NE(handle, 0) << c.dos_name;
        EXPECT_EQ(dos_close_file(handle), 1);
        EXPECT_TRUE(fs::is_regular_file(root + "/" + c.host_name)) << c.dos_name;
        EXPECT_EQ(names_in(root).size(), 1u) << c.dos_name;
        fs::remove(root + "/" + c.host_name);
    }
    ASSERT_EQ(dos_make_directory("newdir.extension"), 0);
    EXPECT_TRUE(fs::is_directory(root + "/NEWDIR.EXT"));
}

TEST_F(DosPaths, NamesDosRefusesAreRefused) {
    const char* refused[] = {
        "", "a\\\\b", "\\\\x", ".txt", "a.b.c", "con", "NUL.TXT", "Lpt1", "aux.dat", "clock$",
        "a*b", "any?", "a b", "a+b", "a,b", "a;b", "a=b", "a[b]", "a|b", "a<b", "a>b",
        "a\"b", "a:b", "\x01" "bad", "tab\tname", "...", "sub\\",
    };
    for (const char* name : refused) {
        EXPECT_EQ(dos_create_file(name), 0) << name;
        EXPECT_NE(dos_make_directory(name), 0) << name;
    }
    EXPECT_TRUE(names_in(root).empty());
}

TEST_F(DosPaths, NoPathLeavesTheDriveFolder) {
    std::string outside = make_temp_dir("dos-outside");
    ASSERT_TRUE(write_file(outside + "/SECRET.TXT", "secret"));
    fs::create_symlink(outside, root + "/LINK");
    fs::create_symlink(outside + "/SECRET.TXT", root + "/FILELINK.TXT");
    fs::create_directory(root + "/REAL");

    EXPECT_EQ(dos_open_file("LINK\\SECRET.TXT"), 0);
    EXPECT_EQ(dos_open_file("FILELINK.TXT"), 0);
    EXPECT_EQ(dos_create_file("LINK\\NEW.TXT"), 0);
    EXPECT_EQ(dos_create_file("FILELINK.TXT"), 0);   // not written through the link
    EXPECT_NE(dos_make_directory("LINK\\NEWDIR"), 0);
    EXPECT_NE(dos_change_directory("LINK"), 0);
    EXPECT_NE(dos_find_first("LINK\\*.*"), 0);
    EXPECT_NE(dos_delete_file("LINK\\SECRET.TXT"), 0);

    // Climbing above the root stays in the root; a host path is a path on the drive.
    uint16_t handle = dos_create_file("..\\..\\..\\CLIMB.TXT");
    ASSERT_NE(handle, 0);
    dos_close_file(handle);
    EXPECT_TRUE(fs::exists(root + "/CLIMB.TXT"));
    ASSERT_EQ(dos_change_directory("REAL"), 0);
    ASSERT_EQ(dos_change_directory("..\\..\\.."), 0);
    EXPECT_EQ(std::string(host_path_of("X.TXT")), root + "/X.TXT");
    std::string host_absolute = outside + "/SECRET.TXT";
    EXPECT_EQ(dos_open_file(host_absolute.c_str()), 0);
    EXPECT_EQ(dos_create_file((outside + "/NEW.TXT").c_str()), 0);
    EXPECT_EQ(std::string(host_path_of(host_absolute.c_str())), "");

    EXPECT_EQ(names_in(outside), std::vector<std::string>{"SECRET.TXT"});
    EXPECT_EQ(read_file(outside + "/SECRET.TXT"), "secret");
    EXPECT_TRUE(fs::is_symlink(root + "/FILELINK.TXT"));
}

TEST_F(DosPaths, EachDriveKeepsItsOwnCurrentDirectory) {
    std::string other = make_temp_dir("dos-paths-d");
    ASSERT_EQ(host_map_drive('d', other.c_str()), 0);
    ASSERT_EQ(dos_make_directory("C:\\GAMES"), 0);
    ASSERT_EQ(dos_make_directory("D:\\DATA"), 0);
    ASSERT_EQ(dos_make_directory("D:\\DATA\\DEEP"), 0);
    ASSERT_EQ(dos_change_directory("\\GAMES"), 0);
    ASSERT_EQ(dos_change_directory("D:DATA\\DEEP"), 0);   // relative to D:'s root
    EXPECT_EQ(host_current_drive(), 'C');                 // changing D:'s directory keeps C:
    ASSERT_EQ(dos_change_directory("D:.."), 0);

    uint16_t handle = dos_create_file("ON_C.TXT");
    ASSERT_NE(handle, 0);
    dos_close_file(handle);
    handle = dos_create_file("D:ON_D.TXT");
    ASSERT_NE(handle, 0);
    dos_close_file(handle);
    EXPECT_TRUE(fs::exists(root + "/GAMES/ON_C.TXT"));
    EXPECT_TRUE(fs::exists(other + "/DATA/ON_D.TXT"));

    ASSERT_EQ(host_set_current_drive('D'), 0);
    EXPECT_EQ(std::string(host_path_of("ON_D.TXT")), other + "/DATA/ON_D.TXT");
    EXPECT_EQ(std::string(host_path_of("C:ON_C.TXT")), root + "/GAMES/ON_C.TXT");
    ASSERT_EQ(host_set_current_drive('C'), 0);
    EXPECT_NE(dos_open_file("ON_C.TXT"), 0);
    EXPECT_NE(dos_change_directory("MISSING"), 0);
    EXPECT_NE(dos_open_file("ON_C.TXT"), 0);               // a failed change leaves it

    EXPECT_NE(host_set_current_drive('Q'), 0);
    EXPECT_EQ(host_current_drive(), 'C');
    host_unmap_all_drives();
    EXPECT_EQ(host_current_drive(), 'C');
    EXPECT_EQ(std::string(host_path_of("C:\\X")), "");
}

TEST_F(DosPaths, HostPathOfGivesTheHostsOwnNames) {
    fs::create_directory(root + "/Mixed");
    ASSERT_TRUE(write_file(root + "/Mixed/Game.Exe", "x"));
    EXPECT_EQ(std::string(host_path_of("C:\\MIXED\\GAME.EXE")), root + "/Mixed/Game.Exe");
    EXPECT_EQ(std::string(host_path_of("mixed\\new.dat")), root + "/Mixed/NEW.DAT");
    EXPECT_EQ(std::string(host_path_of("\\")), root);
    EXPECT_EQ(std::string(host_path_of("NOPE\\X.TXT")), "");
    EXPECT_EQ(std::string(host_path_of("E:\\X.TXT")), "");
}

// What the DOS layer keeps of a host folder stays exact: names this process creates,
// makes or deletes are known at once, and names another program adds, removes or
// renames between two DOS calls are seen by the next one, also in a folder whose
// listing was just brought up to date by this process.
class FolderListing : public DosPaths {
protected:
    // Creates NAME through DOS with the given bytes; true on success.
    bool dos_put(const char* name, const std::string& bytes) {
        uint16_t handle = dos_create_file(name);
        if (handle == 0) return false;
        bool whole = dos_write_file(handle, bytes.data(), uint32_t(bytes.size())) == int32_t(bytes.size());
        return dos_close_file(handle) == 1 && whole;
    }
    bool dos_exists(const char* name) { return dos_find_first(name) == 0; }
    // Many files made through DOS, so that the folder's listing is kept and used.
    void fill(int count) {
        for (int i = 0; i < count; i++) {
            char name[16];
            std::snprintf(name, sizeof name, "F%05d.DAT", i);
            ASSERT_TRUE(dos_put(name, "x")) << name;
        }
    }
};

TEST_F(FolderListing, NamesTheHostAddsBetweenCallsAreSeen) {
    fill(50);
    // Host names in another case than DOS's are found only through the listing.
    ASSERT_TRUE(write_file(root + "/added.txt", "host"));
    EXPECT_EQ(dos_read("ADDED.TXT"), "host");
    fill(5);
    ASSERT_TRUE(write_file(root + "/Later.Txt", "later"));
    // Creating the name DOS's way takes the host's file, not a second one beside it.
    ASSERT_TRUE(dos_put("LATER.TXT", "dos"));
    EXPECT_EQ(read_file(root + "/Later.Txt"), "dos");
    EXPECT_FALSE(fs::exists(root + "/LATER.TXT"));
    ASSERT_EQ(dos_make_directory("SUB"), 0);
    fs::create_directory(root + "/made.dir");
    EXPECT_EQ(dos_make_directory("MADE.DIR"), 5);  // the name is taken
    EXPECT_EQ(dos_change_directory("MADE.DIR"), 0);
}

TEST_F(FolderListing, NamesTheHostRemovesOrRenamesBetweenCallsAreGone) {
    ASSERT_TRUE(write_file(root + "/old.txt", "old"));
    fill(50);
    EXPECT_EQ(dos_read("OLD.TXT"), "old");
    fs::rename(root + "/old.txt", root + "/new.txt");
    EXPECT_FALSE(dos_exists("OLD.TXT"));
    EXPECT_EQ(dos_read("NEW.TXT"), "old");
    fill(3);
    fs::remove(root + "/new.txt");
    EXPECT_FALSE(dos_exists("NEW.TXT"));
    EXPECT_EQ(dos_read("NEW.TXT"), "<none>");
    // A name the host gave back in another case after a delete is seen again.
    ASSERT_TRUE(write_file(root + "/new.TXT", "again"));
    EXPECT_EQ(dos_read("new.txt"), "again");
}

TEST_F(FolderListing, ChangesMadeThroughDosAreKnownAtOnce) {
    fill(20);
    ASSERT_TRUE(write_file(root + "/host.bin", "h"));
    EXPECT_TRUE(dos_exists("HOST.BIN"));
    ASSERT_EQ(dos_delete_file("HOST.BIN"), 0);
    EXPECT_FALSE(dos_exists("HOST.BIN"));
    EXPECT_FALSE(fs::exists(root + "/host.bin"));
    ASSERT_TRUE(dos_put("HOST.BIN", "d"));
    EXPECT_EQ(dos_read("host.bin"), "d");
    ASSERT_EQ(dos_delete_file("F00007.DAT"), 0);
    EXPECT_FALSE(dos_exists("F00007.DAT"));
    EXPECT_TRUE(dos_exists("F00008.DAT"));
}

}  // namespace
