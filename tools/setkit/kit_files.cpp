#include "tools/setkit/kit_files.h"
#include "platform/common/signal_removals.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

std::string write_file_whole(const std::string& path, const std::vector<uint8_t>& data,
                             unsigned mode) {
    std::string temp;
    FILE* file = open_beside(path, mode, &temp);
    if (!file) return "cannot create a file beside " + path + ": " + std::strerror(errno);
    bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
    if (!finish_beside(file, temp, path, written))
        return "cannot write " + path + ": " + std::strerror(errno);
    return "";
}

int run_program(const std::vector<std::string>& argv, const std::string& dir,
                std::string* output) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return -1;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        return -1;
    }
    if (pid == 0) {
        int null_fd = open("/dev/null", O_RDONLY);
        if (null_fd >= 0) dup2(null_fd, 0);
        dup2(pipe_fds[1], 1);
        dup2(pipe_fds[1], 2);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
        execvp(args[0], args.data());
        std::fprintf(stderr, "cannot run %s: %s\n", args[0], std::strerror(errno));
        _exit(127);
    }
    close(pipe_fds[1]);
    // A signal that ends setkit stops the child first, so that it writes nothing into
    // the folders the signal removes.
    int removal_slot = signal_removal_add_child(pid);
    output->clear();
    char buffer[4096];
    for (;;) {
        ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        output->append(buffer, size_t(n));
    }
    close(pipe_fds[0]);
    int status = 0;
    int waited;
    while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    signal_removal_drop(removal_slot);
    if (waited < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string sibling_program(const std::string& name) {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return name;
    std::string path(self, size_t(n));
    return path.substr(0, path.rfind('/') + 1) + name;
}

std::string bytes_text(uint64_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

int kit_error(int status, const std::string& text) {
    std::fprintf(stderr, "setkit: %s\n", text.c_str());
    return status;
}
