// The archive code ends a failed extraction through the driver's finish_install; a
// tool stands in for the driver, and a failure comes back to the run_caught that is
// running, which releases what the extraction held and answers false.
#pragma once

// Runs body; false when the archive code gave up inside it (extract_failure says why).
bool run_caught(void (*body)());
