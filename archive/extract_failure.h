// The one way the extractor gives up: it records why, removes the entry it was
// writing, then ends through extraction_end, or the install with failure through the
// driver.
#pragma once

[[noreturn]] void fail_extraction(const char* reason);
