// The entries a run reads, chosen as archivers choose them: by names and wildcards
// given after the archive, less those given to -x. A pattern's '*' stands for any
// run of characters (across folders too), '?' for one; letters match in either case.
// A pattern with a '/' is matched against the whole stored path (folders separated by
// '/'), one without also against the bare name.
#pragma once
#include <string>
#include <vector>

// The patterns of a run; with no chosen patterns every entry is chosen.
void select_entries(const std::vector<std::string>& chosen, const std::vector<std::string>& excluded);
// True when the entry with this path is chosen; every pattern it matches counts as used.
bool entry_chosen(const std::string& path);
// The chosen patterns that no entry has matched yet, in their order.
std::vector<std::string> unmatched_patterns();
