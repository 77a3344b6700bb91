// The one way the extractor gives up: it records why, then ends the install with
// failure through the driver.
#pragma once

[[noreturn]] void fail_extraction(const char* reason);
