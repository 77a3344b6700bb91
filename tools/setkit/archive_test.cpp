// The archive is read straight from the disks' data through the extractor's stream of
// parts; each entry is told with the byte range of its packed data in that stream,
// which names the disks it lies on.
#include "tools/setkit/archive_test.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "archive/archive_input.h"
#include "archive/decoder_state.h"
#include "archive/headers.h"
#include "tools/extract_arj/archive_check.h"
#include "tools/setkit/installed_names.h"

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

// The installer passes over what it cannot install (folders among them), stops at a
// damaged entry and loses or renames some files by their names: all are faults of the
// set.
void report(const CheckedEntry& e) {
    last_entry = e.name;
    last_end = e.data_end;
    const char* passed_over = entry_refusal();
    // The installer reads names in DOS form: bit 7 cleared unless made on DOS (system 0).
    std::string lost = passed_over || e.problem ? ""
                           : installed_name_problem(e.name, decoder.entry_header.host_system != 0);
    if (!lost.empty()) {
        std::printf("%s: %s\n", e.name, lost.c_str());
        ++faults;
    } else if (passed_over) {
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

// True when the part holds a byte other than zero: the zeros that pad an archive to its
// archive_size may fill disks past its end, and the installer copies those too.
bool holds_data(const ArchivePart& part) {
    uint8_t buffer[65536];
    for (int32_t at = 0; at < part.length;) {
        uint32_t want = uint32_t(std::min<int32_t>(int32_t(sizeof buffer), part.length - at));
        int32_t got = read_part_file(part, uint32_t(part.offset + at), buffer, want);
        if (got <= 0) return true;
        for (int32_t i = 0; i < got; i++)
            if (buffer[i] != 0) return true;
        at += got;
    }
    return false;
}

// The disks that begin past the end-of-archive header and hold more than padding: an
// older set's disks left beside this one, which the installer would ask for and copy.
void report_disks_past(uint32_t end) {
    for (const ArchivePart& part : testing->parts)
        if (uint32_t(part.start) >= end && holds_data(part)) {
            std::printf("%s: not part of the set, it holds nothing of the archive, which ends "
                        "on disk %d\n", part.path.c_str(), disk_of(end > 0 ? end - 1 : 0));
            ++faults;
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
    if (!failure) report_disks_past(archive_stream_offset());
    // The archive input ran out before the end-of-archive header: the set goes on past
    // the last disk given.
    if (failure && std::strcmp(failure, TRUNCATED_ARCHIVE) == 0) {
        int last = int(disks->parts.size());
        std::printf("disk %d is missing: the archive goes on past disk %d, the last disk given\n",
                    last + 1, last);
        return faults + 1;
    }
    if (failure) {
        std::string after = last_entry.empty() ? "" : " after " + last_entry;
        std::printf("archive: damaged%s, on disk %d (%s)\n", after.c_str(), disk_of(last_end),
                    failure);
        ++faults;
    }
    return faults;
}
