#include "tools/extract_arj/progress_line.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

// The line appears after the run has taken this long, and is drawn at most this often;
// wiped for a line of the report, it comes back at its next turn.
constexpr auto FIRST_DRAW_AFTER = std::chrono::milliseconds(1000);
constexpr auto REDRAW_EVERY = std::chrono::milliseconds(100);
constexpr double MEGABYTE = 1e6;

static bool active;                    // a stream is under way with progress shown
static bool drawn;                     // the line is on the terminal now
static bool run_started;               // the run's clock is set
static Clock::time_point run_start;    // when the first stream began
static Clock::time_point last_draw;
static long total_entries, entries_done;
static int64_t total_bytes, bytes_done, entry_bytes;  // entry_bytes: of the entry under way

bool progress_wanted(bool quiet) { return !quiet && isatty(STDOUT_FILENO); }

void progress_start(long entries, int64_t bytes) {
    if (!run_started) run_start = Clock::now();
    run_started = true;
    active = true;
    total_entries = entries;
    total_bytes = bytes;
    entries_done = 0;
    bytes_done = entry_bytes = 0;
}

static void draw() {
    Clock::time_point now = Clock::now();
    if (now - run_start < FIRST_DRAW_AFTER || now - last_draw < REDRAW_EVERY) return;
    int64_t done = bytes_done + entry_bytes;
    // Empty entries make no bytes: their count is the measure then.
    int64_t percent = total_bytes > 0     ? done * 100 / total_bytes
                      : total_entries > 0 ? entries_done * 100 / total_entries
                                          : 100;
    if (percent > 100) percent = 100;
    std::printf("\r%3u%%  %.1f of %.1f MB  %ld of %ld entries\033[K", unsigned(percent), done / MEGABYTE,
                total_bytes / MEGABYTE, entries_done, total_entries);
    std::fflush(stdout);
    drawn = true;
    last_draw = now;
}

void progress_bytes(int64_t bytes) {
    if (!active) return;
    entry_bytes += bytes;
    draw();
}

void progress_entry_done(int64_t size) {
    if (!active) return;
    entries_done++;
    bytes_done += size;
    entry_bytes = 0;
    draw();
}

void progress_clear() {
    if (!drawn) return;
    std::printf("\r\033[K");
    drawn = false;
}

void progress_stop() {
    progress_clear();
    std::fflush(stdout);
    active = false;
}
