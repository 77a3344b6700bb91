#include "platform/host/host_spawn.h"
#include "platform/host/signal_end.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Two forks: the first child starts the program and ends at once, so the program's
// parent is init and nothing here waits for it. A pipe closed by a successful exec tells
// the caller whether the program started; a failed exec writes its errno into it.
int spawn_detached(const std::vector<std::string>& argv, std::string* error) {
    if (argv.empty()) return -1;
    // Made before the fork: a child of a process with threads may not allocate.
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        *error = std::strerror(errno);
        return -1;
    }
    pid_t child = fork();
    if (child == 0) {
        signal_end_stop_in_child();
        setsid();
        pid_t program = fork();
        if (program == 0) {
            execvp(args[0], args.data());
            int failure = errno;
            if (write(report[1], &failure, sizeof failure) < 0) _exit(127);
            _exit(127);
        }
        if (program < 0) {
            int failure = errno;
            if (write(report[1], &failure, sizeof failure) < 0) _exit(1);
        }
        _exit(0);
    }
    close(report[1]);
    if (child < 0) {
        *error = std::strerror(errno);
        close(report[0]);
        return -1;
    }
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    int failure = 0;
    ssize_t got = read(report[0], &failure, sizeof failure);
    close(report[0]);
    if (got == ssize_t(sizeof failure)) {
        *error = std::strerror(failure);
        return -1;
    }
    return 0;
}
