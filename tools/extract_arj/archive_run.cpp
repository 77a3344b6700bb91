/*
 * Turns finish_install into a jump back to the innermost run_caught, or a process exit when none
 * is active.
 */
#include "tools/extract_arj/archive_run.h"

#include <csetjmp>
#include <cstdlib>

#include "archive/extract.h"
#include "driver/installer.h"
#include "platform/host.h"

static std::jmp_buf* catcher;  // the innermost run_caught

void show_message(const char*) {}

[[noreturn]] void finish_install(uint16_t success) {
    // The jump drops success: run_caught returns false even after finish_install(1).
    if (catcher) std::longjmp(*catcher, 1);
    host_shutdown();
    std::exit(success ? 0 : 1);
}

bool run_caught(void (*body)()) {
    std::jmp_buf here;
    std::jmp_buf* outer = catcher;
    catcher = &here;
    bool finished = setjmp(here) == 0;
    if (finished) body();
    else release_extraction();
    // Restored on both paths, since here dies on return and a later jump must reach the outer
    // call.
    catcher = outer;
    return finished;
}
