// What every program answers alike: --version and --help on standard output with status
// 0, and a bad option with a message and the usage hint on standard error, status 2.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

// The built programs by name, and the font generator, a script of the source tree.
std::string command_of(const std::string& program) {
    if (program == "fontgen.py") return "python3 '" + source_path("tools/fontgen/fontgen.py") + "'";
    return "'" + bin_path(program) + "'";
}

Outcome run(const std::string& program, const std::string& arguments) {
    std::string dir = make_temp_dir("common-options");
    Outcome r;
    r.status = run_command(command_of(program) + " " + arguments + " >" + dir + "/out 2>" + dir +
                           "/err </dev/null");
    r.out = read_file(dir + "/out");
    r.err = read_file(dir + "/err");
    return r;
}

TEST(CommonOptions, EveryProgramAnswersVersionHelpAndABadOption) {
    for (const char* program : {"install_vga", "install_ega", "extract_arj", "mkdisks", "formtool", "setkit",
                                "demoart", "demofiles", "fontgen.py"}) {
        Outcome version = run(program, "--version");
        EXPECT_EQ(version.status, 0) << program;
        EXPECT_EQ(version.out, std::string(program) + " 1.0\n");
        EXPECT_EQ(version.err, "") << program;

        Outcome help = run(program, "--help");
        EXPECT_EQ(help.status, 0) << program;
        EXPECT_EQ(help.out.find("sage: "), 1u) << program << ": " << help.out;
        EXPECT_EQ(help.err, "") << program;

        // An abbreviation is no option: only whole names are taken.
        for (const char* bad : {"--no-such-option", "--vers"}) {
            Outcome wrong = run(program, std::string(bad) + " x y");
            EXPECT_EQ(wrong.status, 2) << program << " " << bad;
            EXPECT_EQ(wrong.out, "") << program << " " << bad;
            EXPECT_EQ(wrong.err.find(std::string(program) + ": unknown option "), 0u)
                << program << " " << bad << ": " << wrong.err;
            EXPECT_NE(wrong.err.find(bad), std::string::npos) << program << " " << bad << ": " << wrong.err;
            bool hint = wrong.err.find("usage: ") != std::string::npos || wrong.err.find("(see --help)") != std::string::npos;
            EXPECT_TRUE(hint) << program << " " << bad << ": " << wrong.err;
        }
    }
}

}  // namespace
