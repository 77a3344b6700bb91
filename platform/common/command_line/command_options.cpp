// getopt_long keeps its place in globals; glibc starts a parse afresh, its permutation
// state included, only when optind is set to 0. Its own messages are worded otherwise
// than ours, so it is kept quiet (opterr, and ":" to tell a missing value apart).
#include "platform/common/command_line/command_options.h"

#include <cstdio>
#include <cstring>

void begin_options() {
    optind = 0;
    opterr = 0;
}

namespace {

// The option's name as written: the argument up to its "=", or "-c" for a short one.
std::string written_name(const char* argument, int short_option) {
    if (std::strncmp(argument, "--", 2) != 0) return std::string("-") + char(short_option);
    const char* equals = std::strchr(argument, '=');
    return equals ? std::string(argument, size_t(equals - argument)) : std::string(argument);
}

// True when the argument spells the long option out in full.
bool spelled_in_full(const char* argument, const char* name) {
    size_t length = std::strlen(name);
    return std::strncmp(argument, "--", 2) == 0 && std::strncmp(argument + 2, name, length) == 0 &&
           (argument[2 + length] == '\0' || argument[2 + length] == '=');
}

}  // namespace

int next_option(int argc, char** argv, const char* shorts, const option* longs, std::string* word) {
    // The order character comes first, then ":" for missing values.
    std::string order = shorts;
    size_t after = !order.empty() && (order[0] == '+' || order[0] == '-') ? 1 : 0;
    order.insert(after, ":");
    // Neither order moves arguments, so the one being read is where optind points now.
    int at = optind == 0 ? 1 : optind;
    int index = -1;
    int result = getopt_long(argc, argv, order.c_str(), longs, &index);
    if (result == -1 || result == 1) return result;
    const char* argument = at < argc ? argv[at] : "";
    if (result == '?') {
        bool long_with_value = std::strncmp(argument, "--", 2) == 0 && optopt != 0;
        *word = long_with_value ? written_name(argument, 0) : std::string(argument);
        return long_with_value ? OPTION_TAKES_NO_VALUE : OPTION_UNKNOWN;
    }
    if (result == ':') {
        *word = written_name(argument, optopt);
        return OPTION_NEEDS_VALUE;
    }
    if (index >= 0 && !spelled_in_full(argument, longs[index].name)) {
        *word = argument;
        return OPTION_UNKNOWN;
    }
    return result;
}

bool is_option_fault(int result) {
    return result == OPTION_UNKNOWN || result == OPTION_NEEDS_VALUE || result == OPTION_TAKES_NO_VALUE;
}

std::string option_fault_text(int fault, const std::string& word) {
    if (fault == OPTION_NEEDS_VALUE) return word + " needs a value";
    if (fault == OPTION_TAKES_NO_VALUE) return word + " takes no value";
    return "unknown option '" + word + "'";
}

int print_version(const char* program) {
    std::printf("%s %s\n", program, PROJECT_VERSION);
    return 0;
}

int usage_fault(const char* program, const std::string& message, const char* usage) {
    std::fprintf(stderr, "%s: %s\n", program, message.c_str());
    std::fputs(usage, stderr);
    return STATUS_USAGE;
}

int parse_help_and_version(int argc, char** argv, const char* program, const char* usage) {
    enum { HELP = 256, VERSION };
    static const option longs[] = {
        {"help", no_argument, nullptr, HELP},
        {"version", no_argument, nullptr, VERSION},
        {nullptr, 0, nullptr, 0},
    };
    begin_options();
    std::string word;
    int id = next_option(argc, argv, "+h", longs, &word);
    if (id == -1) return -1;
    if (id == 'h' || id == HELP) return std::fputs(usage, stdout) < 0 ? 1 : 0;
    if (id == VERSION) return print_version(program);
    return usage_fault(program, option_fault_text(id, word), usage);
}
