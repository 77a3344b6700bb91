#include "tools/extract_arj/archive_run.h"

#include <csetjmp>

#include "archive/extract.h"

static std::jmp_buf* catcher;  // the innermost run_caught

// The tool's end of a failed extraction: back to the run_caught that is running.
[[noreturn]] static void end_caught(const char*) { std::longjmp(*catcher, 1); }

bool run_caught(void (*body)()) {
    std::jmp_buf here;
    std::jmp_buf* outer = catcher;
    ExtractionEnd outer_end = extraction_end;
    catcher = &here;
    extraction_end = end_caught;
    bool finished = setjmp(here) == 0;
    if (finished) body();
    else release_extraction();
    catcher = outer;
    extraction_end = outer_end;
    return finished;
}
