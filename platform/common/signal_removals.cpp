// The slots of what a signal must take away. A slot is filled completely before it is
// marked used, and marked unused before its bytes change again, so a handler that
// interrupts either step sees a whole entry or none.
#include "platform/common/signal_removals.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int SLOTS = 320;          // every DOS handle of the installer, with room to spare
constexpr int NAME_BYTES = 4096;    // a host path's longest
constexpr int FOLDER_DEPTH = 16;    // how deep a listed folder is emptied

enum SlotKind { SLOT_FILE, SLOT_FOLDER, SLOT_EMPTY_FOLDER, SLOT_CHILD };

struct Slot {
    volatile sig_atomic_t used;
    SlotKind kind;
    int folder_fd;
    int pid;
    char name[NAME_BYTES];
};

Slot slots[SLOTS];

int fill(SlotKind kind, int folder_fd, const char* name, int pid) {
    size_t length = std::strlen(name);
    if (length >= size_t(NAME_BYTES)) return -1;
    for (int i = 0; i < SLOTS; i++) {
        if (slots[i].used) continue;
        slots[i].kind = kind;
        slots[i].folder_fd = folder_fd;
        slots[i].pid = pid;
        std::memcpy(slots[i].name, name, length + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        slots[i].used = 1;
        return i;
    }
    return -1;
}

bool is_dot_name(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Calls visit with the name of each entry of the folder open as fd, from where its
// reading stands, but "." and ".."; the sum of what visit returned.
template <typename Visit>
int each_entry(int fd, Visit visit) {
    alignas(8) char buffer[2048];
    int sum = 0;
    ssize_t n;
    while ((n = getdents64(fd, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < n;) {
            const dirent64* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            if (!is_dot_name(entry->d_name)) sum += visit(entry->d_name);
        }
    }
    return sum;
}

// Removes everything in the folder open as fd, sub-folders depth levels deep. Entries
// are read again after each pass that removed some, as removing moves the rest.
void empty_folder(int fd, int depth) {
    for (;;) {
        if (lseek(fd, 0, SEEK_SET) != 0) return;
        int removed = each_entry(fd, [fd, depth](const char* name) {
            if (unlinkat(fd, name, 0) == 0) return 1;
            int sub = depth > 0 ? openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
            if (sub < 0) return 0;
            empty_folder(sub, depth - 1);
            close(sub);
            return unlinkat(fd, name, AT_REMOVEDIR) == 0 ? 1 : 0;
        });
        if (removed == 0) return;
    }
}

// Appends text at *end of a path buffer of PATH_BYTES, as far as it fits.
constexpr int PATH_BYTES = 64;
void append(char* path, int* end, const char* text) {
    while (*text && *end < PATH_BYTES - 1) path[(*end)++] = *text++;
    path[*end] = '\0';
}

// Stops the children of one thread, listed by the kernel in /proc/self/task/TID/children.
int stop_children_of(const char* thread) {
    char path[PATH_BYTES];
    int end = 0;
    path[0] = '\0';
    append(path, &end, "/proc/self/task/");
    append(path, &end, thread);
    append(path, &end, "/children");
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char list[4096];
    ssize_t got = read(fd, list, sizeof list - 1);
    close(fd);
    // A full buffer may end inside a number: that last one is not a whole pid.
    bool ends_whole = got < ssize_t(sizeof list - 1);
    int pid = 0;
    for (ssize_t i = 0; i <= got; i++) {
        if (i < got && list[i] >= '0' && list[i] <= '9') {
            pid = pid * 10 + (list[i] - '0');
            continue;
        }
        if (pid > 0 && (i < got || ends_whole)) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = 0;
    }
    return 0;
}

// Stops every child process of the program's threads: also those a library started on
// its own (the window's message box, which SDL shows from a child process), so that
// none is left on the screen, parented to init.
void stop_every_child() {
    int tasks = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tasks < 0) return;
    each_entry(tasks, stop_children_of);
    close(tasks);
}

void remove_folder(const char* path) {
    int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    empty_folder(fd, FOLDER_DEPTH);
    close(fd);
    rmdir(path);
}

}  // namespace

int signal_removal_add_file(int folder_fd, const char* name) { return fill(SLOT_FILE, folder_fd, name, 0); }

int signal_removal_add_folder(const char* path) { return fill(SLOT_FOLDER, AT_FDCWD, path, 0); }

int signal_removal_add_empty_folder(const char* path) { return fill(SLOT_EMPTY_FOLDER, AT_FDCWD, path, 0); }

int signal_removal_add_child(int pid) { return fill(SLOT_CHILD, AT_FDCWD, "", pid); }

void signal_removal_drop(int slot) {
    if (slot >= 0 && slot < SLOTS) slots[slot].used = 0;
}

void signal_removal_run() {
    for (Slot& slot : slots) {
        if (!slot.used || slot.kind != SLOT_CHILD) continue;
        kill(slot.pid, SIGKILL);
        waitpid(slot.pid, nullptr, 0);
    }
    stop_every_child();
    for (const Slot& slot : slots)
        if (slot.used && slot.kind == SLOT_FILE) unlinkat(slot.folder_fd, slot.name, 0);
    for (const Slot& slot : slots)
        if (slot.used && slot.kind == SLOT_FOLDER) remove_folder(slot.name);
    // A parent goes once its sub-folders have gone, in whatever slots they were listed.
    for (int pass = 0; pass < FOLDER_DEPTH; pass++)
        for (const Slot& slot : slots)
            if (slot.used && slot.kind == SLOT_EMPTY_FOLDER) rmdir(slot.name);
}
