// The SDL2 window: shows the adapter's picture, takes the keys, sounds the bell.
#pragma once
#include <cstdint>

// Opens the window and makes it the running port (frontend.h), through which the
// machine reaches the operations below. The machine was started afresh before.
int window_open(int fullscreen, int scale, const char* title);  // 0 on success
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

// Where the picture goes in an output of out_w x out_h: 4:3, the largest whole multiple
// of 640 x 480 that fits, else the largest 4:3 rectangle; centred.
struct PictureRect { int x, y, w, h; };
PictureRect picture_rect(int out_w, int out_h);
