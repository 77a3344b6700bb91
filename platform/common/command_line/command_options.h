// Every program's command line: getopt_long with its state reset for each parse, long
// options taken only when written in full, and --version and usage faults answered alike.
#pragma once
#include <getopt.h>

#include <string>

// What next_option returns besides an option's value, an operand (1, with a "-" order)
// and -1 at the end of the options.
constexpr int OPTION_UNKNOWN = '?';
constexpr int OPTION_NEEDS_VALUE = ':';
constexpr int OPTION_TAKES_NO_VALUE = -2;

// True for the three faults above.
bool is_option_fault(int result);

// The status of a program ended by a bad command line.
constexpr int STATUS_USAGE = 2;

// Starts the parse of an argument vector: getopt forgets any earlier parse in the process
// (the fuzz target and setkit's commands parse several) and prints nothing itself.
void begin_options();

// The next option, as getopt_long gives it with the order shorts starts with: "+" ends
// at the first operand, "-" returns each operand in turn as 1 with optarg the operand.
// An abbreviated long option is unknown. *word is the argument at fault for the three
// faults: the whole argument when unknown, the option's name as written otherwise;
// optopt is the option's value when it needs one or takes none.
int next_option(int argc, char** argv, const char* shorts, const option* longs, std::string* word);

// The usual text of a fault: "unknown option 'W'", "W needs a value", "W takes no value".
std::string option_fault_text(int fault, const std::string& word);

// "PROGRAM VERSION" on standard output; returns 0, the status of --version.
int print_version(const char* program);

// The options of a program that has no others than --help (-h) and --version: -1 to
// go on with its operands from optind on, else the status to end with (0 after --help,
// which prints the usage on standard output, or --version; STATUS_USAGE after a bad
// option). The first operand ends the options.
int parse_help_and_version(int argc, char** argv, const char* program, const char* usage);

// "PROGRAM: MESSAGE" and then the usage text on standard error; returns STATUS_USAGE.
int usage_fault(const char* program, const std::string& message, const char* usage);
