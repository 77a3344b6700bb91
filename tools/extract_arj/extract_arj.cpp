// extract_arj ARCHIVE [DIR]: extracts an ARJ archive with the installer's own
// extractor on the headless machine, into DIR (default: the current folder), which
// is mapped as drive C: and is the install folder. One line per entry; exit status 0
// when every supported entry was extracted and verified, 1 when the archive is
// damaged, 2 on a usage error.
//
// A failed extraction ends through the tool's own end instead of the installer's.
#include <cstdio>
#include <cstdlib>

#include "archive/extract.h"
#include "platform/host.h"

[[noreturn]] static void end_failed(const char* reason) {
    std::printf("damaged archive: %s\n", reason);
    std::fflush(stdout);
    host_shutdown();
    std::exit(1);
}

static void print_entry(const char* name, uint16_t method, int32_t size,
                        const char* passed_over_because) {
    if (passed_over_because)
        std::printf("%s  method %u  %ld bytes  passed over: %s\n", name, unsigned(method),
                    long(size), passed_over_because);
    else
        std::printf("%s  method %u  %ld bytes  extracted\n", name, unsigned(method), long(size));
}

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: extract_arj ARCHIVE [DIR]\n");
        return 2;
    }
    const char* dir = argc == 3 ? argv[2] : ".";
    host_start_headless();
    if (host_map_drive('C', dir) != 0 || host_set_current_drive('C') != 0) {
        std::fprintf(stderr, "extract_arj: cannot use folder %s\n", dir);
        return 2;
    }
    uint16_t handle = host_open_file(argv[1]);
    if (handle == 0) {
        std::fprintf(stderr, "extract_arj: cannot open %s\n", argv[1]);
        return 2;
    }
    entry_report = print_entry;
    extraction_end = end_failed;
    extract_archive(handle, 0);
    host_shutdown();
    return 0;
}
