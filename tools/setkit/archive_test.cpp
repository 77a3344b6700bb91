// The archive is read straight from the disks' data through the extractor's stream of
// parts; each entry is told with the byte range of its packed data in that stream,
// which names the disks it lies on.
#include "tools/setkit/archive_test.h"

#include <cstdio>
#include <string>

#include "archive/headers.h"
#include "tools/extract_arj/archive_check.h"

namespace {

const ArchiveStream* testing;   // the set under test
int faults;
std::string last_entry;         // the last entry told, for a failure after it
uint32_t last_end;              // where its packed data ended

int disk_of(uint32_t offset) {
    const ArchivePart* part = part_at(*testing, offset);
    if (!part) part = &testing->parts.back();
    return int(part - testing->parts.data()) + 1;
}

// "disk 2" or "disks 2-3": the disks on which stream bytes [start, end) lie.
std::string disks_holding(uint32_t start, uint32_t end) {
    int first = disk_of(start), last = disk_of(end > start ? end - 1 : start);
    if (first == last) return "disk " + std::to_string(first);
    return "disks " + std::to_string(first) + "-" + std::to_string(last);
}

// The installer passes over what it cannot install (folders among them), and stops
// at a damaged entry: both are faults of the set.
void report(const CheckedEntry& e) {
    last_entry = e.name;
    last_end = e.data_end;
    const char* passed_over = entry_refusal();
    if (passed_over) {
        std::printf("%s: the installer passes it over (%s)\n", e.name, passed_over);
        ++faults;
    } else if (e.problem) {
        std::printf("%s: damaged (%s), packed data on %s\n", e.name, e.problem,
                    disks_holding(e.data_start, e.data_end).c_str());
        ++faults;
    } else {
        std::printf("%s: ok\n", e.name);
    }
}

}  // namespace

int test_set_archive(ArchiveStream* disks) {
    testing = disks;
    faults = 0;
    last_entry.clear();
    last_end = 0;
    const char* failure = nullptr;
    check_archive_stream(disks, report, &failure);
    if (failure) {
        std::string after = last_entry.empty() ? "" : " after " + last_entry;
        std::printf("archive: damaged%s, on disk %d (%s)\n", after.c_str(), disk_of(last_end),
                    failure);
        ++faults;
    }
    return faults;
}
