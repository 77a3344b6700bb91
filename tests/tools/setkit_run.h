// Running setkit in the tests: its arguments quoted one by one, its output and status.
#pragma once
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

struct KitRun {
    int status = -1;
    std::string output;   // standard output and error together
};

inline KitRun setkit(const std::vector<std::string>& args) {
    std::string line = shell_quoted(bin_path("setkit"));
    for (const std::string& a : args) line += " " + shell_quoted(a);
    KitRun run;
    run.status = run_command_output(line, &run.output);
    return run;
}

// The names in a folder, for checks that nothing was left behind.
inline std::vector<std::string> folder_names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    return names;
}

// The host options of the install command make printed, with DIR replaced by target.
inline std::vector<std::string> printed_options(const std::string& output, const std::string& target) {
    size_t at = output.find("install it with:\n  ");
    EXPECT_NE(at, std::string::npos) << output;
    if (at == std::string::npos) return {};
    std::istringstream words(output.substr(at, output.find('\n', at + 20) - at).substr(20));
    std::vector<std::string> options;
    std::string word;
    words >> word;   // the program
    while (words >> word) {
        if (word.size() >= 4 && word.compare(word.size() - 4, 4, "=DIR") == 0)
            word = word.substr(0, word.size() - 3) + target;
        options.push_back(word);
    }
    return options;
}
