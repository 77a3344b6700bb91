#include "tools/extract_arj/entry_listing.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "archive/decoder_state.h"
#include "archive/entry_access.h"
#include "archive/headers.h"
#include "tools/extract_arj/printable_text.h"
#include "tools/extract_arj/safe_output.h"

struct ListTotals {
    long long size, packed;
    long entries;
};
static ListTotals volume_totals, input_totals;  // of the archive listed, of all its volumes
static int volumes;                             // listed of the input so far
static bool technical;                          // blocks of "Key = value" lines

// The host systems by their number in the header.
static const char* const HOST_NAMES[] = {"MS-DOS",   "PRIMOS", "UNIX",    "AMIGA",
                                         "MAC-OS",   "OS/2",   "APPLE GS", "ATARI ST",
                                         "NEXT",     "VAX VMS", "WIN95",  "WIN32"};
constexpr unsigned HOST_COUNT = sizeof HOST_NAMES / sizeof HOST_NAMES[0];

// The DOS attribute bits, each shown by its letter where set.
static const struct {
    uint16_t bit;
    char letter;
} DOS_ATTRIBUTES[] = {{0x01, 'R'}, {0x02, 'H'}, {0x04, 'S'}, {0x10, 'D'}, {0x20, 'A'}};

// Packed size as a share of the size, in per cent (0 for an empty entry).
static unsigned ratio(long long packed, long long size) {
    return size > 0 ? unsigned(packed * 100 / size) : 0;
}

static std::string modified_text(const EntryHeader& e) {
    time_t t = entry_time(e.modified_time, e.host_system);
    struct tm local = {};
    char when[24] = "-";
    if (localtime_r(&t, &local)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    return when;
}

// A UNIX mode as ls shows it, the set-uid, set-gid and sticky bits in place of the
// execute bits they share a column with, then in octal.
static std::string unix_mode_text(uint16_t mode, bool folder) {
    std::string text(1, folder ? 'd' : '-');
    for (int shift = 6; shift >= 0; shift -= 3) {
        unsigned bits = mode >> shift & 7;
        unsigned special = mode & (shift == 6 ? 04000u : shift == 3 ? 02000u : 01000u);
        char set = shift == 0 ? 't' : 's';
        text += bits & 4 ? 'r' : '-';
        text += bits & 2 ? 'w' : '-';
        text += special ? (bits & 1 ? set : char(set - 'a' + 'A')) : bits & 1 ? 'x' : '-';
    }
    char octal[16];
    std::snprintf(octal, sizeof octal, " (%04o)", mode & 07777u);
    return text + octal;
}

static std::string dos_attributes_text(uint16_t attributes) {
    std::string text;
    for (const auto& a : DOS_ATTRIBUTES) text += attributes & a.bit ? a.letter : '.';
    return text;
}

static std::string flags_text(const EntryHeader& e) {
    std::string text;
    auto add = [&text](const char* flag) { text += (text.empty() ? "" : ", ") + std::string(flag); };
    if (e.entry_flags & ENTRY_GARBLED) add("garbled");
    if (e.entry_flags & (ENTRY_CONTINUES | ENTRY_CONTINUED)) add("volume split");
    if (e.entry_kind == KIND_TEXT) add("text");
    return text;
}

void list_start(const char* archive, bool technical_listing) {
    technical = technical_listing;
    volume_totals = ListTotals();
    if (volumes++ == 0) input_totals = ListTotals();
    if (technical) {
        std::printf("Archive = %s\n\n", printable_text(archive).c_str());
        return;
    }
    std::printf("Archive: %s\n", printable_text(archive).c_str());
    std::printf("%10s %10s %5s %6s %-19s %-8s  %s\n", "Size", "Packed", "Ratio", "Method",
                "Date       Time", "CRC-32", "Name");
}

static void print_entry_block(const EntryHeader& e, uint32_t size, uint32_t packed) {
    bool folder = e.entry_kind == KIND_DIRECTORY;
    std::printf("Path = %s\n", printable_text(entry_name_as_stored()).c_str());
    std::printf("Folder = %s\n", folder ? "+" : "-");
    std::printf("Size = %lu\n", (unsigned long)size);
    std::printf("Packed Size = %lu\n", (unsigned long)packed);
    std::printf("Method = %u\n", unsigned(e.pack_method));
    std::printf("Modified = %s\n", modified_text(e).c_str());
    std::printf("CRC = %08lX\n", (unsigned long)e.entry_crc);
    if (e.host_system < HOST_COUNT) std::printf("Host OS = %s\n", HOST_NAMES[e.host_system]);
    else std::printf("Host OS = %u\n", unsigned(e.host_system));
    if (e.host_system == HOST_UNIX)
        std::printf("Mode = %s\n", unix_mode_text(e.access_mode, folder).c_str());
    else
        std::printf("Attributes = %s\n", dos_attributes_text(e.access_mode).c_str());
    std::printf("Flags = %s\n\n", flags_text(e).c_str());
}

void list_entry() {
    const EntryHeader& e = decoder.entry_header;
    uint32_t size = uint32_t(e.entry_size), packed = uint32_t(e.packed_size);
    if (technical) {
        print_entry_block(e, size, packed);
    } else {
        const char* kind = e.entry_kind == KIND_DIRECTORY ? "  (folder)"
                           : e.entry_kind == KIND_TEXT    ? "  (text)"
                                                          : "";
        const char* split = e.entry_flags & (ENTRY_CONTINUES | ENTRY_CONTINUED) ? "  (split)" : "";
        std::printf("%10lu %10lu %4u%% %6u %-19s %08lx  %s%s%s\n", (unsigned long)size,
                    (unsigned long)packed, ratio(packed, size), unsigned(e.pack_method),
                    modified_text(e).c_str(), (unsigned long)e.entry_crc,
                    printable_text(entry_name_as_stored()).c_str(), kind, split);
    }
    volume_totals.size += size;
    volume_totals.packed += packed;
    volume_totals.entries++;
    // Each volume's header of a split entry gives the size of its own piece; the entry
    // counts once over the volumes.
    input_totals.size += size;
    input_totals.packed += packed;
    if (!(e.entry_flags & ENTRY_CONTINUED)) input_totals.entries++;
}

static void print_totals(const ListTotals& t, const char* key_prefix, const char* line_note) {
    if (technical) {
        std::printf("%sEntries = %ld\n%sSize = %lld\n%sPacked Size = %lld\n", key_prefix,
                    t.entries, key_prefix, t.size, key_prefix, t.packed);
        return;
    }
    std::printf("%10lld %10lld %4u%% %6s %-19s %8s  %ld entries%s\n", t.size, t.packed,
                ratio(t.packed, t.size), "", "", "", t.entries, line_note);
}

void list_end() {
    print_totals(volume_totals, "", "");
    if (technical) std::printf("\n");
}

void list_grand_total() {
    if (volumes > 1) {
        std::string note = " in " + std::to_string(volumes) + " volumes";
        if (technical) std::printf("Volumes = %d\n", volumes);
        else std::printf("Total of all volumes:\n");
        print_totals(input_totals, technical ? "Total " : "", note.c_str());
    }
    volumes = 0;
}
