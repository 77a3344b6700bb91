// The command line shared by every program: the number reader's edges, and getopt_long
// as the programs use it: whole names only, each parse afresh, operands in order.
#include "platform/common/command_line/command_options.h"
#include "platform/common/command_line/number_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ParseNumber, TakesWholeNumbersInRangeOnly) {
    const struct { const char* text; uint64_t low, high; unsigned flags; int result; uint64_t value; } cases[] = {
        {"0", 0, 10, NUMBER_DECIMAL, 0, 0},
        {"10", 0, 10, NUMBER_DECIMAL, 0, 10},
        {"007", 0, 10, NUMBER_DECIMAL, 0, 7},
        {"11", 0, 10, NUMBER_DECIMAL, -1, 0},   // above the range
        {"4", 5, 10, NUMBER_DECIMAL, -1, 0},    // below it
        {"", 0, 10, NUMBER_DECIMAL, -1, 0},
        {"-1", 0, 10, NUMBER_DECIMAL, -1, 0},   // strtoull would wrap it round
        {"+1", 0, 10, NUMBER_DECIMAL, -1, 0},
        {" 1", 0, 10, NUMBER_DECIMAL, -1, 0},
        {"1 ", 0, 10, NUMBER_DECIMAL, -1, 0},
        {"1.5", 0, 10, NUMBER_DECIMAL, -1, 0},
        {"1k", 0, 10000, NUMBER_DECIMAL, -1, 0},
        {"18446744073709551615", 0, UINT64_MAX, NUMBER_DECIMAL, 0, UINT64_MAX},
        {"18446744073709551616", 0, UINT64_MAX, NUMBER_DECIMAL, -1, 0},   // one past 64 bits
        {"99999999999999999999", 0, UINT64_MAX, NUMBER_DECIMAL, -1, 0},
        {"0x10", 0, 100, NUMBER_DECIMAL, -1, 0},   // hexadecimal only when asked for
        {"0x10", 0, 100, NUMBER_HEX, 0, 16},
        {"0XfF", 0, 255, NUMBER_HEX, 0, 255},
        {"0x", 0, 100, NUMBER_HEX, -1, 0},
        {"0x-1", 0, 100, NUMBER_HEX, -1, 0},
        {"0xg", 0, 100, NUMBER_HEX, -1, 0},
        {"ff", 0, 255, NUMBER_HEX, -1, 0},
        {"0xFFFFFFFFFFFFFFFF", 0, UINT64_MAX, NUMBER_HEX, 0, UINT64_MAX},
        {"0x10000000000000000", 0, UINT64_MAX, NUMBER_HEX, -1, 0},
        {"12", 0, 100, NUMBER_HEX, 0, 12},
    };
    for (const auto& c : cases) {
        uint64_t value = 0;
        EXPECT_EQ(parse_number(c.text, c.low, c.high, c.flags, &value), c.result) << "'" << c.text << "'";
        EXPECT_EQ(value, c.value) << "'" << c.text << "'";
    }
}

const option LONGS[] = {
    {"drive", required_argument, nullptr, 256},
    {"drive-capacity", required_argument, nullptr, 257},
    {"quiet", no_argument, nullptr, 258},
    {nullptr, 0, nullptr, 0},
};

// Every result of one parse, as "CODE:TEXT" (the value, the operand or the faulty word).
std::vector<std::string> parse(std::vector<std::string> args, const char* shorts) {
    args.insert(args.begin(), "program");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    begin_options();
    std::vector<std::string> results;
    std::string word;
    for (int id; (id = next_option(int(argv.size()), argv.data(), shorts, LONGS, &word)) != -1;) {
        bool fault = is_option_fault(id);
        results.push_back(std::to_string(id) + ":" + (fault ? word : optarg ? optarg : ""));
        if (fault) return results;
    }
    for (size_t i = size_t(optind); i < argv.size(); ++i) results.push_back(std::string("rest:") + argv[i]);
    return results;
}

TEST(NextOption, WholeNamesFaultsAndOrder) {
    typedef std::vector<std::string> Results;
    const std::string unknown = std::to_string(OPTION_UNKNOWN) + ":";
    const std::string needs = std::to_string(OPTION_NEEDS_VALUE) + ":";
    const std::string no_value = std::to_string(OPTION_TAKES_NO_VALUE) + ":";
    const struct { std::vector<std::string> args; const char* shorts; Results results; } cases[] = {
        {{"--drive=A=x", "--drive-capacity", "C=5"}, "+", {"256:A=x", "257:C=5"}},
        // A unique prefix is refused, as is an ambiguous one, with the whole argument.
        {{"--qui"}, "+", {unknown + "--qui"}},
        {{"--dr=A=x"}, "+", {unknown + "--dr=A=x"}},
        {{"--bogus=1"}, "+", {unknown + "--bogus=1"}},
        {{"-x"}, "+q", {unknown + "-x"}},
        {{"-qx"}, "+q", {std::to_string('q') + ":", unknown + "-qx"}},
        {{"--drive"}, "+", {needs + "--drive"}},
        {{"-d"}, "+d:", {needs + "-d"}},
        {{"--quiet=yes"}, "+", {no_value + "--quiet"}},
        // "+" ends at the first operand; "-" gives operands in turn; "--" ends both.
        {{"--quiet", "a", "--quiet"}, "+", {"258:", "rest:a", "rest:--quiet"}},
        {{"a", "--quiet", "b"}, "-", {"1:a", "258:", "1:b"}},
        {{"a", "--", "--quiet"}, "-", {"1:a", "rest:--quiet"}},
        {{"-", "--quiet"}, "-", {"1:-", "258:"}},
    };
    for (const auto& c : cases) {
        std::string what;
        for (const std::string& a : c.args) what += a + " ";
        EXPECT_EQ(parse(c.args, c.shorts), c.results) << what;
    }
}

// A parse that stopped inside a cluster of short options, or past operands it moved,
// leaves nothing behind for the next one (the fuzz target parses thousands).
TEST(NextOption, EachParseStartsAfresh) {
    EXPECT_EQ(parse({"-qxq"}, "+q"), (std::vector<std::string>{std::to_string('q') + ":", std::to_string(OPTION_UNKNOWN) + ":-qxq"}));
    EXPECT_EQ(parse({"-x", "a"}, "+q"), (std::vector<std::string>{std::to_string(OPTION_UNKNOWN) + ":-x"}));
    EXPECT_EQ(parse({"--quiet"}, "+"), (std::vector<std::string>{"258:"}));
}

}  // namespace
