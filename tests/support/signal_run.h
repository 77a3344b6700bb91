// A real run of a program stopped by a signal in the middle of its work: started in
// the background with every signal at its default, signalled once what it writes is
// there, and waited for.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct SignalledRun {
    bool caught = false;   // the signal was sent while the program still ran
    int status = -1;       // its exit status; -1 when it did not exit normally
};

// Runs argv (argv[0] a path) in folder dir, its output into dir/output.txt, sends
// signal_number as soon as ready() holds (looked at every 200 microseconds, for at
// most 60 seconds) and waits for the program's end.
SignalledRun run_until_signalled(const std::vector<std::string>& argv, const std::string& dir,
                                 int signal_number, const std::function<bool()>& ready);
