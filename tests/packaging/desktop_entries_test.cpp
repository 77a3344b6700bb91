// The desktop files as `cmake --install` puts them: a menu entry for each installer
// that runs it on the files it is given, with an action that runs it with English texts,
// the icon it names (made in the build from the demo artwork), the types of the floppy
// images the system has none for, and AppStream metadata naming both entries, each clean
// for its validator; a file manager's "Open with" offers the installers for every kind
// of file they read.
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

// The build folder: the one above bin/.
std::string build_dir() {
    std::string bin = bin_path("");
    return bin.substr(0, bin.rfind("/bin/"));
}

class DesktopEntries : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix = new std::string(make_temp_dir("desktop_install"));
        install_status = run_command_output("cmake --install " + shell_quoted(build_dir()) + " --prefix " +
                                                shell_quoted(*prefix),
                                            &install_output);
    }
    static std::string* prefix;
    static int install_status;
    static std::string install_output;
    std::string share(const std::string& path) const { return *prefix + "/share/" + path; }
};
std::string* DesktopEntries::prefix = nullptr;
int DesktopEntries::install_status = -1;
std::string DesktopEntries::install_output;

TEST_F(DesktopEntries, EachInstallerHasAValidEntryThatRunsItOnItsFiles) {
    ASSERT_EQ(install_status, 0) << install_output;
    for (const char* program : {"install_vga", "install_ega"}) {
        std::string entry = share("applications/" + std::string(program) + ".desktop");
        std::string text = read_file(entry);
        ASSERT_FALSE(text.empty()) << entry;
        std::string output;
        EXPECT_EQ(run_command_output("desktop-file-validate " + shell_quoted(entry), &output), 0) << output;
        EXPECT_EQ(output, "") << output;
        EXPECT_NE(text.find("\nExec=" + std::string(program) + " %F\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\nTerminal=false\n"), std::string::npos) << text;
        // The entry's action starts the same program on the English screen.
        EXPECT_NE(text.find("\nActions=english;\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\n[Desktop Action english]\nName=Install with English texts\nExec=" +
                            std::string(program) + " --english %F\n"),
                  std::string::npos)
            << text;
        // The icon it names is a 128-pixel square PNG in the hicolor theme.
        size_t at = text.find("\nIcon=");
        ASSERT_NE(at, std::string::npos) << text;
        std::string icon = text.substr(at + 6, text.find('\n', at + 6) - at - 6);
        Image image;
        ASSERT_TRUE(load_png(share("icons/hicolor/128x128/apps/" + icon + ".png"), &image)) << icon;
        EXPECT_EQ(image.width, 128);
        EXPECT_EQ(image.height, 128);
        EXPECT_TRUE(file_exists(*prefix + "/bin/" + program));
    }
    for (const char* tool : {"extract_arj", "mkdisks", "formtool", "setkit"})
        EXPECT_TRUE(file_exists(*prefix + "/bin/" + tool)) << tool;
}

// The system's own type database and the installed one together, as a desktop that
// has the package sees them: each file gets its type, by its content where the name
// says nothing, and the type's applications include both installers.
TEST_F(DesktopEntries, OpenWithOffersTheInstallersForEveryKindTheyRead) {
    ASSERT_EQ(install_status, 0) << install_output;
    std::string output;
    ASSERT_EQ(run_command_output("update-mime-database " + shell_quoted(share("mime")) + " && update-desktop-database " +
                                     shell_quoted(share("applications")), &output), 0) << output;
    std::string dir = make_temp_dir("open_with");
    // An entry counts only when its program is on PATH.
    std::string env = "PATH=" + shell_quoted(*prefix + "/bin") + ":\"$PATH\" XDG_DATA_HOME=" +
                      shell_quoted(dir + "/home") + " XDG_DATA_DIRS=" + shell_quoted(share("")) + ":/usr/share ";
    ASSERT_TRUE(write_file(dir + "/disk1.imd", "IMD 1.18: 01/01/1995 00:00:00\r\n\x1a"));
    ASSERT_TRUE(write_file(dir + "/disk1.td0", std::string("TD\0\x15", 4) + std::string(8, '\0')));
    ASSERT_TRUE(write_file(dir + "/teledisk", std::string("td\0\x15", 4) + std::string(8, '\0')));
    ASSERT_TRUE(write_file(dir + "/disk1.img", std::string(1474560, '\0')));
    ASSERT_EQ(run_command("cd " + shell_quoted(dir) + " && zip -q game.zip disk1.imd && 7zz a -bd game.7z disk1.imd "
                          ">/dev/null && gzip -k disk1.img && mkdir folder"), 0);
    const struct { const char* file; const char* type; } cases[] = {
        {"disk1.imd", "application/x-imagedisk-image"},  {"disk1.td0", "application/x-teledisk-image"},
        {"teledisk", "application/x-teledisk-image"},    {"disk1.img", "application/x-raw-disk-image"},
        {"game.zip", "application/zip"},                 {"game.7z", "application/x-7z-compressed"},
        {"disk1.img.gz", "application/gzip"},            {"folder", "inode/directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(run_command_output(env + "gio info -a standard::content-type " + shell_quoted(dir + "/" + c.file),
                                     &output), 0) << output;
        EXPECT_NE(output.find("standard::content-type: " + std::string(c.type) + "\n"), std::string::npos) << output;
        ASSERT_EQ(run_command_output(env + "gio mime " + c.type, &output), 0) << output;
        size_t registered = output.find("Registered applications:");
        ASSERT_NE(registered, std::string::npos) << output;
        for (const char* entry : {"install_vga.desktop", "install_ega.desktop"})
            EXPECT_NE(output.find(entry, registered), std::string::npos) << output;
    }
}

TEST_F(DesktopEntries, AppStreamMetadataIsValidAndNamesBothEntries) {
    ASSERT_EQ(install_status, 0) << install_output;
    std::string metainfo = share("metainfo/org.example.floppy_installer.metainfo.xml");
    std::string text = read_file(metainfo);
    ASSERT_FALSE(text.empty()) << metainfo;
    std::string output;
    EXPECT_EQ(run_command_output("appstreamcli validate --no-net --pedantic " + shell_quoted(metainfo), &output), 0)
        << output;
    EXPECT_EQ(output.find("W:"), std::string::npos) << output;
    EXPECT_EQ(output.find("I:"), std::string::npos) << output;
    for (const char* program : {"install_vga", "install_ega"})
        EXPECT_NE(text.find("<launchable type=\"desktop-id\">" + std::string(program) + ".desktop</launchable>"),
                  std::string::npos)
            << program;
}

}  // namespace
