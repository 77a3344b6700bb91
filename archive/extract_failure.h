// The one way the extractor gives up: the first reason is kept in extract_failure, the
// callers see it and return.
#pragma once

void fail_extraction(const char* reason);
