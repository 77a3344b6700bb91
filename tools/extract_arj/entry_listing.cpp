#include "tools/extract_arj/entry_listing.h"

#include <cstdio>
#include <ctime>

#include "archive/entry_access.h"
#include "archive/headers.h"
#include "tools/extract_arj/safe_output.h"

static long long total_size, total_packed;
static long entries;

// Packed size as a share of the size, in per cent (0 for an empty entry).
static unsigned ratio(long long packed, long long size) {
    return size > 0 ? unsigned(packed * 100 / size) : 0;
}

void list_start(const char* archive) {
    total_size = total_packed = 0;
    entries = 0;
    std::printf("Archive: %s\n", archive);
    std::printf("%10s %10s %5s %6s %-19s %-8s  %s\n", "Size", "Packed", "Ratio", "Method",
                "Date       Time", "CRC-32", "Name");
}

void list_entry() {
    const EntryHeader& e = entry_header;
    uint32_t size = uint32_t(e.entry_size), packed = uint32_t(e.packed_size);
    time_t t = entry_time(e.modified_time, e.host_system);
    struct tm local = {};
    char when[24] = "-";
    if (localtime_r(&t, &local)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    const char* kind = e.entry_kind == KIND_DIRECTORY ? "  (folder)" : e.entry_kind == KIND_TEXT ? "  (text)" : "";
    std::printf("%10lu %10lu %4u%% %6u %-19s %08lx  %s%s\n", (unsigned long)size,
                (unsigned long)packed, ratio(packed, size), unsigned(e.pack_method), when,
                (unsigned long)e.entry_crc, entry_name_as_stored(), kind);
    total_size += size;
    total_packed += packed;
    entries++;
}

void list_end() {
    std::printf("%10lld %10lld %4u%% %6s %-19s %8s  %ld entries\n", total_size, total_packed,
                ratio(total_packed, total_size), "", "", "", entries);
}
