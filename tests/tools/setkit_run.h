// Running setkit in the tests: its arguments quoted one by one, its output and status.
#pragma once
#include "support/test_support.h"

#include <filesystem>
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
