// The SDL2 window: the adapter's visible rows through the palette and the DAC, at a
// CRT's 4:3 aspect, scaled sharply, inside the border's overscan colour; the keys of the
// PC keyboard; the bell as a short square tone. The program never waits on the window:
// every keyboard poll and tick-count read gives it a moment, and when those reads find
// nothing new the process sleeps until the next tick or event instead of spinning.
#include "platform/host/window.h"
#include "platform/frontend.h"
#include "platform/host.h"
#include "platform/host/key_table.h"
#include "platform/host/virtual_time.h"
#include "platform/vga_render.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr int PICTURE_W = 640;
constexpr int PICTURE_H = 480;                   // 4:3 height of the 640-pixel width
constexpr int64_t PRESENT_INTERVAL_US = 14285;   // at most 70 pictures a second
constexpr int64_t PUMP_INTERVAL_US = 2000;       // events taken at least this often while busy
constexpr int IDLE_READS_BEFORE_SLEEP = 8;
constexpr int BEEP_HZ = 22050;
constexpr int BEEP_TONE_HZ = 880;
constexpr int BEEP_MS = 120;

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int texture_rows = 0;
std::vector<uint8_t> picture;      // 640 x rows x 3 bytes as the adapter renders them
uint32_t presented_change = 0;     // vga_change_count() of the picture on screen
int must_present = 1;              // the window was exposed or resized
int64_t last_present_us = -PRESENT_INTERVAL_US;
int64_t last_pump_us = 0;
uint32_t seen_change = 0;          // vga_change_count() at the previous read
int idle_reads = 0;                // reads in a row that found nothing new
SDL_AudioDeviceID audio = 0;
int audio_failed = 0;

std::chrono::steady_clock::time_point clock_start;
uint64_t midnight_offset_us = 0;   // local time since midnight when the window opened
uint32_t last_tick_count = 0;      // the previous tick read, to see idle reads

int64_t now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - clock_start)
        .count();
}

uint64_t local_time_since_midnight_us() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto fraction = std::chrono::duration_cast<std::chrono::microseconds>(
                        now - std::chrono::system_clock::from_time_t(seconds)).count();
    uint64_t day_seconds = uint64_t(local.tm_hour) * 3600 + uint64_t(local.tm_min) * 60 + uint64_t(local.tm_sec);
    return day_seconds * 1000000 + uint64_t(fraction);
}

int default_scale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    int scale = 1;
    // Leave room for the window's frame.
    while (PICTURE_W * (scale + 1) <= usable.w - 32 && PICTURE_H * (scale + 1) <= usable.h - 64) ++scale;
    return scale;
}

void present() {
    int rows = vga_visible_rows();
    if (rows <= 0) rows = 400;
    if (!texture || rows != texture_rows) {
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, PICTURE_W, rows);
        texture_rows = rows;
    }
    presented_change = vga_change_count();
    picture.resize(size_t(PICTURE_W) * rows * 3);
    vga_render_rgb(picture.data());
    uint8_t border[3];
    vga_border_rgb(border);
    SDL_SetRenderDrawColor(renderer, border[0], border[1], border[2], 255);
    SDL_RenderClear(renderer);
    if (texture) {
        SDL_UpdateTexture(texture, nullptr, picture.data(), PICTURE_W * 3);
        int out_w = 0, out_h = 0;
        SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
        PictureRect r = picture_rect(out_w, out_h);
        SDL_Rect dest{r.x, r.y, r.w, r.h};
        SDL_RenderCopy(renderer, texture, nullptr, &dest);
    }
    SDL_RenderPresent(renderer);
    must_present = 0;
    last_present_us = now_us();
}

int picture_pending() { return must_present || vga_change_count() != presented_change; }

void present_if_due() {
    if (picture_pending() && now_us() - last_present_us >= PRESENT_INTERVAL_US) present();
}

int modifiers_of(Uint16 mod) {
    int m = 0;
    if (mod & KMOD_SHIFT) m |= KEY_SHIFT;
    if (mod & KMOD_CTRL) m |= KEY_CTRL;
    if (mod & KMOD_ALT) m |= KEY_ALT;
    if (mod & KMOD_CAPS) m |= KEY_CAPS_LOCK;
    if (mod & KMOD_NUM) m |= KEY_NUM_LOCK;
    return m;
}

void toggle_fullscreen() {
    Uint32 flags = SDL_GetWindowFlags(window);
    SDL_SetWindowFullscreen(window, (flags & SDL_WINDOW_FULLSCREEN) ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    must_present = 1;
}

void handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        // Closing the window switches the PC off.
        window_close();
        run_end(0);
    case SDL_KEYDOWN: {
        SDL_Keycode key = event.key.keysym.sym;
        Uint16 mod = event.key.keysym.mod;
        if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (mod & KMOD_ALT)) {
            if (!event.key.repeat) toggle_fullscreen();
            break;
        }
        uint16_t code = pc_key_code(key, modifiers_of(mod));
        if (code) key_queue_push(code);
        idle_reads = 0;
        break;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            must_present = 1;
        break;
    default:
        break;
    }
}

void pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    last_pump_us = now_us();
}

// Sleeps until an event comes, the next tick is due or a throttled picture may be shown.
void sleep_a_while() {
    uint64_t wait_us = microseconds_to_next_tick(midnight_offset_us + uint64_t(now_us()));
    if (picture_pending()) {
        int64_t until_present = PRESENT_INTERVAL_US - (now_us() - last_present_us);
        if (until_present < int64_t(wait_us)) wait_us = until_present > 0 ? uint64_t(until_present) : 0;
    }
    int wait_ms = int((wait_us + 999) / 1000);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, wait_ms > 0 ? wait_ms : 1)) handle(event);
    pump();
    present_if_due();
}

void destroy_window() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    texture_rows = 0;
}

int create_window(const char* title, int scale, Uint32 flags, int software) {
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Hidden until the renderer is chosen, so that a window given up is never seen.
    window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, PICTURE_W * scale,
                              PICTURE_H * scale, flags | SDL_WINDOW_HIDDEN);
    if (!window) return -1;
    if (!software) renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer ? 0 : -1;
}

// True when the renderer is OpenGL on a software rasteriser. A renderer the user chose
// with SDL_RENDER_DRIVER is kept.
int renders_on_cpu_gl() {
    SDL_RendererInfo info;
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) || SDL_GetRendererInfo(renderer, &info) != 0) return 0;
    if (std::strncmp(info.name, "opengl", 6) != 0) return 0;
    typedef const unsigned char* (*GetString)(unsigned int);
    GetString get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned int GL_RENDERER_NAME = 0x1F01;
    const char* name = get_string ? reinterpret_cast<const char*>(get_string(GL_RENDERER_NAME)) : nullptr;
    if (!name) return 0;
    return std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software");
}

// A tick read gives the window its moment like a keyboard poll; a read of the same
// tick as before is an idle one.
uint32_t read_ticks() {
    uint32_t now = window_tick_count();
    window_poll(now == last_tick_count);
    last_tick_count = now;
    return now;
}

void no_key_taken() {}

void end_window(int) { host_shutdown(); }

}  // namespace

PictureRect picture_rect(int out_w, int out_h) {
    PictureRect r{0, 0, 0, 0};
    int scale = out_w / PICTURE_W < out_h / PICTURE_H ? out_w / PICTURE_W : out_h / PICTURE_H;
    if (scale >= 1) {
        r.w = PICTURE_W * scale;
        r.h = PICTURE_H * scale;
    } else if (out_w * PICTURE_H <= out_h * PICTURE_W) {
        r.w = out_w;
        r.h = out_w * PICTURE_H / PICTURE_W;
    } else {
        r.h = out_h;
        r.w = out_h * PICTURE_W / PICTURE_H;
    }
    r.x = (out_w - r.w) / 2;
    r.y = (out_h - r.h) / 2;
    return r;
}

int window_open(int fullscreen, int scale, const char* title) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "cannot open the window: %s\n", SDL_GetError());
        return -1;
    }
    if (scale <= 0) scale = default_scale();
    Uint32 flags = SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (create_window(title, scale, flags, 0) == 0 && renders_on_cpu_gl()) {
        // OpenGL drawn by the CPU (llvmpipe under Xvfb or without a GPU) costs far more for
        // this small picture than SDL's own software renderer, also when the picture is idle.
        destroy_window();
        create_window(title, scale, flags, 1);
    }
    if (!renderer) {
        std::fprintf(stderr, "cannot open the window: %s\n", SDL_GetError());
        window_close();
        return -1;
    }
    SDL_SetWindowMinimumSize(window, PICTURE_W / 2, PICTURE_H / 2);
    SDL_ShowWindow(window);
    SDL_StopTextInput();
    clock_start = std::chrono::steady_clock::now();
    midnight_offset_us = local_time_since_midnight_us();
    must_present = 1;
    last_present_us = -PRESENT_INTERVAL_US;
    present();
    pump();
    front_end = FrontEnd{window_poll, window_wait, no_key_taken, read_ticks, window_beep, window_close, end_window};
    return 0;
}

void window_close() {
    if (audio) SDL_CloseAudioDevice(audio);
    audio = 0;
    destroy_window();
    SDL_Quit();
}

void window_poll(int idle) {
    if (!window) return;
    uint32_t change = vga_change_count();
    if (!idle || change != seen_change) {
        idle_reads = 0;
        seen_change = change;
    } else {
        ++idle_reads;
    }
    if (now_us() - last_pump_us >= PUMP_INTERVAL_US) pump();
    present_if_due();
    if (idle_reads >= IDLE_READS_BEFORE_SLEEP) sleep_a_while();
}

void window_wait() {
    if (!window) return;
    present_if_due();
    sleep_a_while();
}

// Opens the bell's audio device, 0 when there is none. Without a sound card the audio
// libraries under SDL print their own errors on standard error, several lines of them;
// those are held back while the device opens, and one line says why the bell is silent.
static SDL_AudioDeviceID open_bell_audio() {
    std::fflush(stderr);
    int saved_stderr = dup(STDERR_FILENO);
    int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_stderr >= 0 && null_fd >= 0) dup2(null_fd, STDERR_FILENO);
    SDL_AudioSpec want{}, have{};
    want.freq = BEEP_HZ;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioDeviceID device = 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    std::fflush(stderr);
    if (saved_stderr >= 0 && null_fd >= 0) dup2(saved_stderr, STDERR_FILENO);
    if (saved_stderr >= 0) close(saved_stderr);
    if (null_fd >= 0) close(null_fd);
    if (!device) std::fprintf(stderr, "no sound: %s\n", SDL_GetError());
    return device;
}

void window_beep() {
    if (!window || audio_failed) return;
    if (!audio) {
        audio = open_bell_audio();
        if (!audio) {
            audio_failed = 1;  // no sound device: the bell stays silent
            return;
        }
        SDL_PauseAudioDevice(audio, 0);
    }
    // A bell rung while the previous one still sounds is not queued behind it.
    if (SDL_GetQueuedAudioSize(audio) > 0) return;
    std::vector<int16_t> tone(BEEP_HZ * BEEP_MS / 1000);
    int half_period = BEEP_HZ / BEEP_TONE_HZ / 2;
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = (int(i) / half_period) % 2 ? 6000 : -6000;
    SDL_QueueAudio(audio, tone.data(), Uint32(tone.size() * sizeof(int16_t)));
}

uint32_t window_tick_count() { return ticks_at_time(midnight_offset_us + uint64_t(now_us())); }
