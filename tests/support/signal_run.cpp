#include "support/signal_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

constexpr auto LOOK_INTERVAL = std::chrono::microseconds(200);
constexpr auto LONGEST_RUN = std::chrono::seconds(60);

int exit_status_of(int wait_status) { return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1; }

}  // namespace

SignalledRun run_until_signalled(const std::vector<std::string>& argv, const std::string& dir,
                                 int signal_number, const std::function<bool()>& ready) {
    SignalledRun run;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // A test runner started from a shell in the background has SIGINT ignored; the
    // program must meet each signal as it is by default.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, s);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    std::string output = dir + "/output.txt";
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawn_file_actions_addchdir_np(&files, dir.c_str());
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, args[0], &files, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    if (spawned != 0) return run;
    int wait_status = 0;
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < LONGEST_RUN) {
        if (waitpid(pid, &wait_status, WNOHANG) == pid) {
            run.status = exit_status_of(wait_status);  // ended before it was signalled
            return run;
        }
        if (ready()) {
            kill(pid, signal_number);
            run.caught = true;
            break;
        }
        std::this_thread::sleep_for(LOOK_INTERVAL);
    }
    if (!run.caught) kill(pid, SIGKILL);
    waitpid(pid, &wait_status, 0);
    run.status = exit_status_of(wait_status);
    return run;
}
