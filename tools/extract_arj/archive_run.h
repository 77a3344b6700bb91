// The archive code ends a failed extraction through extraction_end; the tool's end
// comes back to the run_caught that is running, which releases what the extraction
// held and answers false.
#pragma once

// Runs body; false when the archive code gave up inside it (extract_failure says why).
bool run_caught(void (*body)());
