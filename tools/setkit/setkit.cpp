// setkit: makes, stamps and checks installable disk sets.
#include "tools/setkit/commands.h"

#include <cstdio>

namespace {

const char USAGE[] =
    "usage: setkit stamp PROGRAM --show | -o OUT [VALUES]   the config block of a program\n"
    "       setkit make GAMEDIR OUTDIR [OPTIONS]            a whole set from a folder\n"
    "       setkit check [--program PROGRAM] MEDIA...       the disks and archive of a set\n"
    "\n"
    "setkit COMMAND --help tells more. The disks alone are made by mkdisks, the form file\n"
    "by formtool, which lie beside setkit.\n";

}  // namespace

bool is_help(const std::string& arg) { return arg == "--help" || arg == "-h"; }

int main(int argc, char** argv) {
    Args args(argv + 1, argv + argc);
    if (args.size() == 1 && is_help(args[0])) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (args.empty()) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    std::string command = args[0];
    args.erase(args.begin());
    if (command == "stamp") return stamp_command(args);
    if (command == "make") return make_command(args);
    if (command == "check") return check_command(args);
    std::fprintf(stderr, "setkit: no command \"%s\"\n", command.c_str());
    std::fputs(USAGE, stderr);
    return 2;
}
