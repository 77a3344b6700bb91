// extract_arj's listings and messages as scripts and terminals read them: the
// technical listing of -l -v for every kind of entry arj makes, volumes with their
// split entries and grand total, and control characters in names shown escaped.
#include <gtest/gtest.h>

#include <sstream>
#include <sys/stat.h>

#include "tests/archive/arj_fixture.h"

using namespace arj_fixture;

namespace {

using Block = std::map<std::string, std::string>;

// The "Key = value" blocks of a technical listing, split at blank lines.
std::vector<Block> blocks_of(const std::string& listing) {
    std::vector<Block> blocks(1);
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            if (!blocks.back().empty()) blocks.emplace_back();
            continue;
        }
        size_t eq = line.find(" = ");
        if (eq == std::string::npos && line.size() > 2 && line.substr(line.size() - 2) == " =")
            eq = line.size() - 2;
        if (eq == std::string::npos) continue;
        blocks.back()[line.substr(0, eq)] = eq + 3 <= line.size() ? line.substr(eq + 3) : "";
    }
    if (blocks.back().empty()) blocks.pop_back();
    return blocks;
}

const Block* block_of_path(const std::vector<Block>& blocks, const std::string& path) {
    for (const Block& b : blocks)
        if (b.count("Path") && b.at("Path") == path) return &b;
    return nullptr;
}

std::string hex_crc(const std::string& data) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", crc_of(data));
    return text;
}

std::string listing_of(const std::string& archive, std::string* output) {
    int status = run_command_output(bin_path("extract_arj") + " -l -v '" + archive + "' 2>&1", output);
    return std::to_string(status);
}

// Every field of each kind of entry that arj makes on this machine: files with their
// UNIX modes, set-uid shown as ls shows it, a text entry, a folder, a DOS-host entry
// with its attributes and a garbled one. Sizes and CRCs are those of the real files.
TEST(ExtractArjListing, TechnicalListingGivesEveryField) {
    std::string dir = make_temp_dir("xarj_tech");
    fs::create_directories(dir + "/in/sub");
    std::string program = read_file("/usr/bin/ls"), text = read_file("/usr/share/common-licenses/GPL-3");
    ASSERT_TRUE(write_file(dir + "/in/prog", program));
    ASSERT_TRUE(write_file(dir + "/in/sub/notes.txt", text));
    ASSERT_EQ(chmod((dir + "/in/prog").c_str(), 04755), 0);
    ASSERT_EQ(chmod((dir + "/in/sub/notes.txt").c_str(), 0640), 0);
    ASSERT_EQ(arj(dir, "a -r -a1 -m1 unix.arj in"), 0);
    ASSERT_EQ(arj(dir, "a -r -2d -t1 -m2 dos.arj in/sub/notes.txt"), 0);
    ASSERT_EQ(arj(dir, "a -gsecret -m3 garbled.arj in/prog"), 0);

    const struct {
        const char* archive;
        const char* path;
        Block expected;  // the fields to compare
    } cases[] = {
        {"unix.arj", "in/prog",
         {{"Folder", "-"}, {"Size", std::to_string(program.size())}, {"Method", "1"},
          {"CRC", hex_crc(program)}, {"Host OS", "UNIX"}, {"Mode", "-rwsr-xr-x (4755)"},
          {"Flags", ""}}},
        {"unix.arj", "in/sub/notes.txt",
         {{"Size", std::to_string(text.size())}, {"CRC", hex_crc(text)},
          {"Mode", "-rw-r----- (0640)"}, {"Flags", ""}}},
        {"unix.arj", "in/sub", {{"Folder", "+"}, {"Size", "0"}, {"Host OS", "UNIX"}}},
        {"dos.arj", "in/sub/notes.txt",
         {{"Method", "2"}, {"Host OS", "MS-DOS"}, {"Flags", "text"}, {"CRC", hex_crc(text)},
          {"Size", std::to_string(text.size())}}},
        {"garbled.arj", "in/prog", {{"Method", "3"}, {"Flags", "garbled"}}},
    };
    for (const auto& c : cases) {
        std::string output;
        EXPECT_EQ(listing_of(dir + "/" + c.archive, &output), "0") << output;
        std::vector<Block> blocks = blocks_of(output);
        const Block* b = block_of_path(blocks, c.path);
        ASSERT_NE(b, nullptr) << c.archive << " " << c.path << "\n" << output;
        for (const auto& [key, value] : c.expected)
            EXPECT_EQ(b->count(key) ? b->at(key) : "<missing>", value)
                << c.archive << " " << c.path << " " << key;
        // Each entry block has every key, the one of its host's kind of attributes.
        for (const char* key : {"Path", "Folder", "Size", "Packed Size", "Method", "Modified",
                                "CRC", "Host OS", "Flags"})
            EXPECT_EQ(b->count(key), 1u) << c.archive << " " << c.path << " " << key;
        EXPECT_EQ(b->count(b->at("Host OS") == "UNIX" ? "Mode" : "Attributes"), 1u);
    }
    // The DOS attributes as letters: arj sets the archive bit.
    std::string output;
    listing_of(dir + "/dos.arj", &output);
    EXPECT_EQ(block_of_path(blocks_of(output), "in/sub/notes.txt")->at("Attributes"), "....A");
}

// A file split by arj -v over several volumes is marked in every volume, in both
// listings, and the input ends with a grand total that counts it once and its sizes
// whole.
TEST(ExtractArjListing, VolumesMarkSplitEntriesAndEndWithGrandTotal) {
    std::string dir = make_temp_dir("xarj_tech_vol");
    std::string big = noise(150000, 3), small = "small file\n";
    ASSERT_TRUE(write_file(dir + "/BIG.BIN", big));
    ASSERT_TRUE(write_file(dir + "/SMALL.TXT", small));
    ASSERT_EQ(arj(dir, "a -v50k -m1 set.arj SMALL.TXT BIG.BIN"), 0);
    ASSERT_TRUE(file_exists(dir + "/set.a02")) << "arj made fewer than three volumes";

    std::string output;
    ASSERT_EQ(listing_of(dir + "/set.arj", &output), "0") << output;
    std::vector<Block> blocks = blocks_of(output);
    int big_pieces = 0;
    long long big_bytes = 0;
    for (const Block& b : blocks) {
        if (!b.count("Path")) continue;
        bool is_big = b.at("Path") == "BIG.BIN";
        EXPECT_EQ(b.at("Flags"), is_big ? "volume split" : "") << b.at("Path");
        if (is_big) big_pieces++, big_bytes += std::stoll(b.at("Size"));
    }
    EXPECT_GE(big_pieces, 3);
    EXPECT_EQ(big_bytes, (long long)big.size());
    const Block& total = blocks.back();
    EXPECT_EQ(total.count("Volumes") ? total.at("Volumes") : "", std::to_string(big_pieces));
    EXPECT_EQ(total.at("Total Entries"), "2");
    EXPECT_EQ(total.at("Total Size"), std::to_string(big.size() + small.size()));

    ASSERT_EQ(run_command_output(bin_path("extract_arj") + " -l '" + dir + "/set.arj'", &output), 0);
    std::istringstream lines(output);
    int marked = 0;
    std::string last;
    for (std::string line; std::getline(lines, line); last = line) {
        if (line.find("BIG.BIN") == std::string::npos) continue;
        EXPECT_NE(line.find("(split)"), std::string::npos) << line;
        marked++;
    }
    EXPECT_EQ(marked, big_pieces);
    EXPECT_NE(last.find(std::to_string(big.size() + small.size())), std::string::npos) << last;
    EXPECT_NE(last.find("2 entries in " + std::to_string(big_pieces) + " volumes"),
              std::string::npos) << last;
    // The last volume alone has no grand total.
    ASSERT_EQ(listing_of(dir + "/set.a03", &output), "0");
    EXPECT_EQ(output.find("Total"), std::string::npos) << output;
}

// A control character in a name (an escape sequence, a newline, a tab, DEL) is shown
// escaped in the listings, the test and extraction lines and the messages, so that it
// can neither drive the terminal nor forge a line; a backslash is doubled, so that a
// name holding the two characters \n is not taken for one holding a newline. The
// files themselves get their real names. -v alone is the technical listing.
TEST(ExtractArjListing, ControlCharactersInNamesAreEscaped) {
    std::string dir = make_temp_dir("xarj_ctrl");
    const std::string name = "ev\x1B[2Jil\nline\tx\x7F", look_alike = "ev\x1B[2Jil\\nline\tx\x7F";
    const std::string shown = "ev\\x1B[2Jil\\nline\\tx\\x7F";
    const std::string look_alike_shown = "ev\\x1B[2Jil\\\\nline\\tx\\x7F";
    ASSERT_TRUE(write_file(dir + "/" + name, "payload"));
    ASSERT_EQ(arj(dir, "a t.arj " + shell_quoted(name)), 0);
    // The look-alike from a system whose names may hold a backslash (the Amiga's).
    std::string made = read_file(dir + "/t.arj");
    Entry other = stored(look_alike, "other");
    other.host = 3;
    made.insert(made.size() - END_OF_ARCHIVE.size(), header_block(basic_header(other)) + other.data);
    ASSERT_TRUE(write_file(dir + "/t.arj", made));
    std::string out = make_temp_dir("xarj_ctrl_out");
    const std::string archive = "'" + dir + "/t.arj'";
    const struct {
        const char* what;
        std::string arguments;
        bool both_named;
    } runs[] = {{"list", "-l " + archive, true},
                {"technical list", "-l -v " + archive, true},
                {"test", "-t " + archive, true},
                {"extract", "-d '" + out + "' " + archive, true},
                {"not overwritten", "-d '" + out + "' " + archive, true},
                {"missing input", shell_quoted(dir + "/" + name + ".arj"), false}};
    for (const auto& r : runs) {
        std::string output;
        run_command_output(bin_path("extract_arj") + " " + r.arguments + " 2>&1", &output);
        EXPECT_NE(output.find(shown), std::string::npos) << r.what << "\n" << output;
        if (r.both_named) {
            EXPECT_NE(output.find(look_alike_shown), std::string::npos) << r.what << "\n" << output;
        }
        for (char c : output)
            EXPECT_TRUE(c == '\n' || ((unsigned char)c >= 0x20 && c != 0x7F))
                << r.what << ": raw control character " << int(c) << "\n" << output;
    }
    EXPECT_EQ(read_file(out + "/" + name), "payload");
    EXPECT_EQ(read_file(out + "/" + look_alike), "other");
    std::string verbose, technical;
    EXPECT_EQ(run_command_output(bin_path("extract_arj") + " -v " + archive, &verbose), 0);
    run_command_output(bin_path("extract_arj") + " -l -v " + archive, &technical);
    EXPECT_EQ(verbose, technical);
}

// Runs command_line on a pseudo-terminal (python3's pty module) and gives everything it
// wrote there, byte for byte, in *output; the exit status of the command. The terminal
// is a slow one, as over a slow remote line: it takes at most 1,024 bytes every 10 ms
// (about 100 KB a second), so that a run that writes a few hundred KB to it lasts
// seconds whatever the machine's speed.
int run_on_terminal(const std::string& dir, const std::string& command_line, std::string* output) {
    std::string script = dir + "/on_terminal.py", captured = dir + "/terminal.out";
    write_file(script,
               "import os, pty, sys, time\n"
               "out = b''\n"
               "pid, fd = pty.fork()\n"
               "if pid == 0:\n"
               "    os.execv('/bin/sh', ['sh', '-c', sys.argv[1]])\n"
               "while True:\n"
               "    try:\n"
               "        data = os.read(fd, 1024)\n"
               "    except OSError:\n"
               "        break\n"
               "    if not data:\n"
               "        break\n"
               "    out += data\n"
               "    time.sleep(0.01)\n"
               "open(sys.argv[2], 'wb').write(out)\n"
               "sys.exit(os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]))\n");
    int status = run_command("python3 " + shell_quoted(script) + " " + shell_quoted(command_line) +
                             " " + shell_quoted(captured));
    *output = read_file(captured);
    return status;
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// A run of a few seconds on a terminal shows one progress line, redrawn in place with
// the entries done of the total, wiped before each report line and at the end; the
// same run into a pipe, or with -q, writes no progress at all. The archive: 8,000 empty
// files that arj made, whose 320 KB of report lines take the slow terminal at least
// 2.5 s (less what its buffer holds), so the line must appear.
TEST(ExtractArjListing, ProgressLineOnlyOnTerminal) {
    const int count = 8000;
    std::string dir = make_temp_dir("xarj_progress");
    fs::create_directories(dir + "/in");
    for (int i = 0; i < count; i++) {
        char name[32];
        std::snprintf(name, sizeof name, "/in/f%05d", i);
        ASSERT_TRUE(write_file(dir + name, ""));
    }
    ASSERT_EQ(arj(dir, "a -r many.arj in"), 0);
    const std::string archive = shell_quoted(dir + "/many.arj");
    auto fresh_output = [&dir](const char* tag) {
        std::string out = dir + "/" + tag;
        fs::remove_all(out);
        fs::create_directories(out);
        return shell_quoted(out);
    };

    std::string terminal;
    ASSERT_EQ(run_on_terminal(dir, bin_path("extract_arj") + " -d " + fresh_output("t") + " " +
                                       archive, &terminal), 0);
    EXPECT_EQ(count_of(terminal, " 0 bytes  extracted\r\n"), size_t(count));
    std::string total = " of " + std::to_string(count) + " entries\033[K";
    EXPECT_GE(count_of(terminal, total), 1u) << terminal.substr(0, 2000);
    // Every drawing of the line is wiped again, the last one before the end.
    EXPECT_EQ(count_of(terminal, "\r\033[K"), count_of(terminal, total));
    size_t last_line = terminal.rfind("\r\n");
    ASSERT_NE(last_line, std::string::npos);
    std::string after = terminal.substr(last_line + 2);
    EXPECT_TRUE(after.empty() || (after.size() >= 4 && after.substr(after.size() - 4) == "\r\033[K"))
        << after;

    std::string piped;
    ASSERT_EQ(run_command_output(bin_path("extract_arj") + " -d " + fresh_output("p") + " " +
                                     archive + " | cat", &piped), 0);
    EXPECT_EQ(count_of(piped, " 0 bytes  extracted\n"), size_t(count));
    EXPECT_EQ(piped.find('\r'), std::string::npos);
    EXPECT_EQ(piped.find('\033'), std::string::npos);

    std::string quiet;
    ASSERT_EQ(run_on_terminal(dir, bin_path("extract_arj") + " -q -d " + fresh_output("q") + " " +
                                       archive, &quiet), 0);
    EXPECT_EQ(quiet, "");
}

}  // namespace
