// The SDL2 window: shows the adapter's picture, takes the keys, sounds the bell.
#pragma once
#include <cstdint>

struct WindowSettings {
    int fullscreen;
    int scale;            // 0: the largest 4:3 window that fits the desktop, else N x 640 by N x 480
    int sharp;            // sharp scaling, else nearest-neighbour
    const char* program;  // the name the title and the close question give
};

// Opens the window and makes it the running port (frontend.h), through which the
// machine reaches the operations below. The machine was started afresh before.
int window_open(const WindowSettings& settings);  // 0 on success
void window_close();
// Called on every keyboard poll and tick-count read. idle: the read found nothing new.
// Takes the window's events, presents a changed picture and, after a few idle reads,
// sleeps until the next tick or event.
void window_poll(int idle);
// The program waits for a key: sleeps until an event or the next tick.
void window_wait();
void window_beep();
// Tick count from the host's local time since midnight.
uint32_t window_tick_count();

// Where the picture goes in an output of out_w x out_h: the largest 4:3 rectangle, centred.
struct PictureRect { int x, y, w, h; };
PictureRect picture_rect(int out_w, int out_h);

// The window's inner size: the largest 4:3 size whose frame (frame_w, frame_h: what the
// decorations add) fits in a usable desktop area of usable_w x usable_h, held to
// N x 640 by N x 480 for a scale N (0: no scale asked). Never below 320 x 240.
struct WindowSize { int w, h; };
WindowSize window_size(int usable_w, int usable_h, int frame_w, int frame_h, int scale);

// Sharp scaling's whole factor for one direction: the smallest whole multiple of source
// that reaches target, so that the linear step after it only shrinks, by less than
// half; held to what fits in limit pixels (0: no limit).
int whole_factor(int source, int target, int limit);
