// What the installer shows of the extraction: the two bars, the overall bar (with the
// caption) and the entry bar (with the entry's name), drawn in colour 15, and method
// 4's pause. The overall counters live for the whole run; the entry counters start
// over with each entry.
#include "archive/decoder_state.h"
#include "archive/extract.h"
#include "archive/headers.h"
#include "driver/shared/driver_shared.h"
#include "input/keyboard.h"
#include "install/install.h"
#include "install/install_texts.h"
#include "screen/layout.h"
#include "platform/dos/screen_words.h"
#include "screen/progress_bar.h"

static uint32_t entry_done_bytes;
static uint32_t total_done_bytes;
static ProgressBar total_bar = {BAR1_Y, 0, COLOUR_BAR_EXTRACT};
static ProgressBar entry_bar = {BAR2_Y, 0, COLOUR_BAR_EXTRACT};

// Both bar areas get their clean background back (the disk copy used them too). The
// overall bar's count goes on, as its counters are never reset during the run.
static void reset_progress_display() {
    uint16_t total_filled = total_bar.filled_px;
    clear_progress_bar(&total_bar);
    total_bar.filled_px = total_filled;
    clear_progress_bar(&entry_bar);
    entry_done_bytes = 0;
}

static void draw_progress_caption() {
    draw_centred_bar_caption(&total_bar,
                             shown_text(TEXT_EXTRACT_CAPTION, TEXT_EXTRACT_CAPTION_ENGLISH));
    tell_screen_text(TEXT_EXTRACT_CAPTION, TEXT_EXTRACT_CAPTION_ENGLISH, SCREEN_FORM);
}

void show_extraction_progress(int32_t n) {
    if (n == 0) {
        entry_done_bytes = 0;
        clear_progress_bar(&entry_bar);
        draw_centred_bar_caption(&entry_bar, decoder.stored_name);
        return;
    }
    entry_done_bytes += uint32_t(n);
    total_done_bytes += uint32_t(n);
    grow_progress_bar(&total_bar, total_done_bytes, unpacked_size);
    grow_progress_bar(&entry_bar, entry_done_bytes, decoder.entry_header.entry_size);
}

static void pause_ticks(uint16_t ticks) { wait_ticks(ticks); }

const ExtractionCalls extraction_display = {reset_progress_display, draw_progress_caption,
                                            show_extraction_progress, nullptr, pause_ticks};
