// The paths the writing tools are given: inputs that are folders or FIFOs are refused
// unopened (a FIFO would block the tool for ever), and outputs that are an input, a FIFO
// or a folder are refused before anything is written (renaming the finished file into
// place would destroy what was there). A symbolic link as output is replaced, and what
// it names stays as it was.
#include "install/install_e2e.h"

#include <sys/stat.h>

using namespace install_e2e;

namespace {

bool is_fifo(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// A folder with a FIFO, a sub-folder, a demo picture, its form file, an installer copy
// and a one-disk set made from an arj archive.
struct Paths {
    std::string dir, fifo, folder, png, form, program, disks, archive;
};
const Paths& paths() {
    static Paths p;
    if (!p.dir.empty()) return p;
    p.dir = make_temp_dir("tool_paths");
    p.fifo = p.dir + "/fifo";
    p.folder = p.dir + "/folder";
    p.png = p.dir + "/art.png";
    p.form = p.dir + "/INSTALL.FRM";
    p.program = p.dir + "/install_vga";
    p.disks = p.dir + "/disks";
    p.archive = p.dir + "/set.arj";
    EXPECT_EQ(mkfifo(p.fifo.c_str(), 0600), 0);
    fs::create_directories(p.folder);
    fs::copy_file(bin_path("install_vga"), p.program);
    EXPECT_EQ(run_tool("demoart", {p.png}).status, 0);
    EXPECT_EQ(run_tool("formtool", {"pack", p.form, p.png}).status, 0);
    EXPECT_TRUE(write_file(p.dir + "/A.TXT", text_data(3000, 1)));
    EXPECT_EQ(run_command("cd " + shell_quoted(p.dir) + " && arj a -m1 -y set.arj A.TXT >/dev/null"), 0);
    EXPECT_EQ(run_tool("mkdisks", {p.archive, p.disks}).status, 0);
    return p;
}

// The names in the folder, so that a refusal is seen to leave no file behind.
TEST(ToolInputs, FoldersAndFifosAreRefusedUnopened) {
    const Paths& p = paths();
    const std::string folder = "is a folder, not a file";
    const std::string fifo = "is not a regular file (a FIFO, socket or character device)";
    const std::string no_medium = "not a folder, a disk image or a floppy device";
    struct Case { std::string tool; std::vector<std::string> args; std::string refused, reason; };
    const Case cases[] = {
        {"setkit", {"stamp", p.folder, "--show"}, p.folder, folder},
        {"setkit", {"stamp", p.folder, "-o", p.dir + "/out"}, p.folder, folder},
        {"setkit", {"check", "--program", p.folder, p.disks}, p.folder, folder},
        {"setkit", {"stamp", p.fifo, "--show"}, p.fifo, fifo},
        {"setkit", {"stamp", p.fifo, "-o", p.dir + "/out"}, p.fifo, fifo},
        {"setkit", {"check", "--program", p.fifo, p.disks}, p.fifo, fifo},
        {"setkit", {"check", p.fifo}, p.fifo, no_medium},
        {"formtool", {"info", p.fifo}, p.fifo, fifo},
        // A character device is only read from here, never written.
        {"formtool", {"info", "/dev/zero"}, "/dev/zero", fifo},
        {"setkit", {"stamp", "/dev/zero", "--show"}, "/dev/zero", fifo},
        {"formtool", {"info", p.folder}, p.folder, folder},
        {"formtool", {"unpack", p.fifo, p.dir + "/out"}, p.fifo, fifo},
        {"formtool", {"pack", p.dir + "/out.frm", p.png, p.fifo}, p.fifo, fifo},
        {"formtool", {"pack", p.dir + "/out.frm", p.folder}, p.folder, folder},
    };
    const std::vector<std::string> before = names_in(p.dir);
    for (const Case& c : cases) {
        ToolRun run = run_tool(c.tool, c.args);
        std::string what = c.tool + " " + c.args[0] + " " + c.refused;
        EXPECT_EQ(run.status, 2) << what << ": " << run.output;
        EXPECT_NE(run.output.find(c.refused + ": " + c.reason), std::string::npos)
            << what << ": " << run.output;
        EXPECT_EQ(names_in(p.dir), before) << what;
    }
    EXPECT_TRUE(is_fifo(p.fifo));
}

TEST(ToolOutputs, AnInputAFifoOrAFolderIsNeverReplaced) {
    const Paths& p = paths();
    const std::string kind = "exists and is not a regular file, which is never replaced";
    const std::string folder = "is a folder, not a file to replace";
    // mkdisks's input inside its output folder, where its first disk goes.
    const std::string inside = p.dir + "/inside";
    fs::create_directories(inside);
    fs::copy_file(p.archive, inside + "/Source.001");
    // A form file named like the first picture formtool unpack writes from it.
    const std::string picture_named = inside + "/f_000.png";
    fs::copy_file(p.form, picture_named);
    struct Case { std::string tool; std::vector<std::string> args; std::string target, reason; };
    const Case cases[] = {
        {"formtool", {"pack", p.png, p.png}, p.png, "is the input " + p.png},
        {"formtool", {"pack", p.dir + "/./art.png", p.png}, p.dir + "/./art.png", "is the input " + p.png},
        {"formtool", {"unpack", picture_named, inside + "/f"}, picture_named, "is the input " + picture_named},
        {"mkdisks", {inside + "/Source.001", inside}, inside + "/Source.001",
         "is the input " + inside + "/Source.001"},
        {"mkdisks", {p.archive, p.dir, "--form", p.form}, p.dir + "/INSTALL.FRM",
         "is the input " + p.form},
        {"setkit", {"stamp", p.program, "-o", p.fifo}, p.fifo, kind},
        {"formtool", {"pack", p.fifo, p.png}, p.fifo, kind},
        {"formtool", {"template", p.fifo}, p.fifo, kind},
        {"demoart", {p.fifo}, p.fifo, kind},
        {"setkit", {"stamp", p.program, "-o", p.folder}, p.folder, folder},
        {"formtool", {"template", p.folder}, p.folder, folder},
    };
    const std::string png = read_file(p.png), archive = read_file(p.archive);
    for (const Case& c : cases) {
        const std::vector<std::string> before = names_in(fs::path(c.target).parent_path());
        ToolRun run = run_tool(c.tool, c.args);
        std::string what = c.tool + " " + c.args[0] + " " + c.target;
        EXPECT_EQ(run.status, 2) << what << ": " << run.output;
        EXPECT_NE(run.output.find(c.target + ": " + c.reason), std::string::npos)
            << what << ": " << run.output;
        EXPECT_EQ(names_in(fs::path(c.target).parent_path()), before) << what;
    }
    EXPECT_TRUE(read_file(p.png) == png);
    EXPECT_TRUE(read_file(inside + "/Source.001") == archive);
    EXPECT_TRUE(read_file(picture_named) == read_file(p.form));
    EXPECT_TRUE(is_fifo(p.fifo));
    EXPECT_TRUE(fs::is_directory(p.folder));
}

// A link at the output's place is replaced by the new file; the file it names is kept.
TEST(ToolOutputs, ASymbolicLinkIsReplacedNotFollowed) {
    const Paths& p = paths();
    const std::string dir = make_temp_dir("tool_paths_link");
    const std::string named = dir + "/named";
    ASSERT_TRUE(write_file(named, "kept"));
    struct Case { std::string tool; std::vector<std::string> args; };
    const Case cases[] = {
        {"setkit", {"stamp", p.program, "-o", dir + "/link", "--archive-size", "5"}},
        {"formtool", {"pack", dir + "/link", p.png}},
        {"formtool", {"template", dir + "/link"}},
    };
    for (const Case& c : cases) {
        fs::remove(dir + "/link");
        fs::create_symlink(named, dir + "/link");
        ToolRun run = run_tool(c.tool, c.args);
        EXPECT_EQ(run.status, 0) << c.tool << " " << c.args[0] << ": " << run.output;
        EXPECT_FALSE(fs::is_symlink(dir + "/link")) << c.tool << " " << c.args[0];
        EXPECT_EQ(read_file(named), "kept") << c.tool << " " << c.args[0];
    }
}

}  // namespace
