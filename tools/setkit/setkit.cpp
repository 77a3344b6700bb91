// setkit: makes, stamps and checks installable disk sets.
#include "tools/setkit/commands.h"

#include "platform/common/command_line/command_options.h"
#include "platform/host/signal_end.h"

#include <cstdio>
#include <cstring>

namespace {

const char USAGE[] =
    "usage: setkit stamp PROGRAM --show | -o OUT [VALUES]   the config block of a program\n"
    "       setkit make GAMEDIR OUTDIR [OPTIONS]            a whole set from a folder\n"
    "       setkit remake DISKS... OUTDIR [OPTIONS]         a set split again onto other media\n"
    "       setkit check [--program PROGRAM] MEDIA...       the disks and archive of a set\n"
    "       setkit --version                                the version\n"
    "\n"
    "setkit COMMAND --help tells more. The disks alone are made by mkdisks, the form file\n"
    "by formtool, which lie beside setkit.\n";

// Numbering starts at 256 so that a long option can never be mistaken for a character code such as
// h, which is 104.
enum OptionId { OPT_HELP = 256, OPT_VERSION };

const option LONG_OPTIONS[] = {
    {"help", no_argument, nullptr, OPT_HELP},
    {"version", no_argument, nullptr, OPT_VERSION},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

int main(int argc, char** argv) {
    signal_end_start();
    begin_options();
    std::string word;
    // "+": the options before the command are setkit's; the command parses the rest.
    int id = next_option(argc, argv, "+h", LONG_OPTIONS, &word);
    if (id == 'h' || id == OPT_HELP) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (id == OPT_VERSION) return print_version("setkit");
    if (id != -1) return usage_fault("setkit", option_fault_text(id, word), USAGE);
    if (optind >= argc) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    const char* command = argv[optind];
    int command_argc = argc - optind;
    char** command_argv = argv + optind;
    if (std::strcmp(command, "stamp") == 0) return stamp_command(command_argc, command_argv);
    if (std::strcmp(command, "make") == 0) return make_command(command_argc, command_argv);
    if (std::strcmp(command, "check") == 0) return check_command(command_argc, command_argv);
    if (std::strcmp(command, "remake") == 0) return remake_command(command_argc, command_argv);
    std::fprintf(stderr, "setkit: no command \"%s\"\n", command);
    std::fputs(USAGE, stderr);
    return 2;
}
