// The SDL2 window: the adapter's visible rows through the palette and the DAC, at a
// CRT's 4:3 aspect, inside the border's overscan colour; the keys of the PC keyboard,
// Ctrl+F4 to change disks; the bell as a short square tone; a question before a close
// would leave an installation half done. The program never waits on the window: every
// keyboard poll and tick-count read gives it a moment, and when those reads find
// nothing new the process sleeps until the next tick or event instead of spinning.
#include "platform/host/window.h"
#include "platform/dos/frontend.h"
#include "platform/dos/machine_control.h"
#include "platform/host/desktop_steps.h"
#include "platform/host/disk_insertion.h"
#include "platform/host/window_title.h"
#include "platform/host/close_request.h"
#include "platform/host/key_table.h"
#include "platform/host/virtual_time.h"
#include "platform/vga/vga_render.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int PICTURE_W = 640;
constexpr int PICTURE_H = 480;                   // 4:3 height of the 640-pixel width
constexpr int MIN_W = PICTURE_W / 2, MIN_H = PICTURE_H / 2;
constexpr int FRAME_WAIT_MS = 250;               // for the window manager to tell the frame
constexpr int64_t PRESENT_INTERVAL_US = 14285;   // at most 70 pictures a second
constexpr int IDLE_SLEEP_MS = 10;               // the longest sleep between two looks at the events
constexpr int64_t PUMP_INTERVAL_US = 2000;       // events taken at least this often while busy
constexpr int IDLE_READS_BEFORE_SLEEP = 8;
constexpr int BEEP_HZ = 22050;
constexpr int BEEP_TONE_HZ = 880;
constexpr int BEEP_MS = 120;
// "現在結束嗎? 安裝尚未完成。" and its English; SDL's message boxes take UTF-8.
const char* const QUIT_QUESTION =
    "\xE7\x8F\xBE\xE5\x9C\xA8\xE7\xB5\x90\xE6\x9D\x9F\xE5\x97\x8E? \xE5\xAE\x89\xE8\xA3\x9D\xE5\xB0\x9A\xE6\x9C\xAA\xE5\xAE\x8C\xE6\x88\x90\xE3\x80\x82\n"
    "Quit now? The installation is not finished.";
// "是" Yes, "否" No.
const char* const YES_BUTTON = "\xE6\x98\xAF Yes";
const char* const NO_BUTTON = "\xE5\x90\xA6 No";

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;    // the adapter's picture, 640 x rows
int texture_rows = 0;
int sharp = 1;                     // sharp scaling, else nearest-neighbour straight to the window
SDL_Texture* sharp_texture = nullptr;  // the picture scaled by whole factors, for sharp scaling
int sharp_w = 0, sharp_h = 0;
std::string program = "install";
std::string shown_title;           // the title the window has
std::vector<std::string> dropped;  // the paths of the drop under way
std::vector<uint8_t> picture;      // 640 x rows x 3 bytes as the adapter renders them
std::vector<uint8_t> shown_picture;  // the picture on screen, to find the rows that changed
uint8_t shown_border[3] = {0, 0, 0};  // the overscan colour on screen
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

// The title says which disk is in each drive that holds several; they change with
// Ctrl+F4.
void show_title() {
    std::string title = title_of_window(program.c_str());
    if (title == shown_title) return;
    SDL_SetWindowTitle(window, title.c_str());
    shown_title = title;
}

void drop_textures() {
    if (sharp_texture) SDL_DestroyTexture(sharp_texture);
    if (texture) SDL_DestroyTexture(texture);
    sharp_texture = texture = nullptr;
    texture_rows = sharp_w = sharp_h = 0;
}

// Sharp scaling's first step: the picture scaled by whole factors with nearest-neighbour
// into a texture at least as large as the target, which is then shrunk to it with
// linear filtering. Every source row so gets the same share of the target's rows, and
// only the rows on an edge are blended. nullptr when the renderer cannot draw into a
// texture: the picture then goes to the window with nearest-neighbour. band_rows: only
// those rows changed (the rest of the texture is as it was).
SDL_Texture* sharp_picture(int rows, const PictureRect& target, const SDL_Rect* band_rows) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    int w = PICTURE_W * whole_factor(PICTURE_W, target.w, info.max_texture_width);
    int h = rows * whole_factor(rows, target.h, info.max_texture_height);
    if (!sharp_texture || w != sharp_w || h != sharp_h) {
        if (sharp_texture) SDL_DestroyTexture(sharp_texture);
        sharp_texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!sharp_texture) {
            sharp = 0;  // nearest-neighbour from now on, rather than a failed try each picture
            return nullptr;
        }
        SDL_SetTextureScaleMode(sharp_texture, SDL_ScaleModeLinear);
        sharp_w = w;
        sharp_h = h;
    }
    if (SDL_SetRenderTarget(renderer, sharp_texture) != 0) return nullptr;
    if (band_rows) {
        int factor = h / rows;
        SDL_Rect band{0, band_rows->y * factor, w, band_rows->h * factor};
        SDL_RenderCopy(renderer, texture, band_rows, &band);
    } else {
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    }
    SDL_SetRenderTarget(renderer, nullptr);
    return sharp_texture;
}

// The rows first..last (inclusive) of the new picture that differ from the one on
// screen; 0 when none does.
int changed_rows(int rows, int* first, int* last) {
    const size_t row_bytes = size_t(PICTURE_W) * 3;
    if (shown_picture.size() != picture.size()) {
        *first = 0;
        *last = rows - 1;
        return 1;
    }
    *first = -1;
    for (int y = 0; y < rows; ++y) {
        if (std::memcmp(&picture[y * row_bytes], &shown_picture[y * row_bytes], row_bytes) == 0) continue;
        if (*first < 0) *first = y;
        *last = y;
    }
    return *first >= 0;
}

// SDL's software renderer draws into the window's own surface, which keeps the frame
// from one picture to the next: only the part that changed needs drawing again. Other
// renderers may give back any frame after a present, so they draw the whole window.
int renderer_keeps_frame() {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// The linear filter of the sharp scaling steps through the source in 16-bit fixed
// point: a band drawn alone comes out as in the whole picture only when that step is
// exact. Nearest-neighbour bands always do.
int band_scales_exactly() {
    if (!sharp || !sharp_texture) return 1;
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    PictureRect r = picture_rect(out_w, out_h);
    return r.h > 0 && (int64_t(sharp_h) << 16) % r.h == 0;
}

// Scales the picture to the window. When only rows first..last changed and the frame
// is kept, the texture, the sharp texture and the window are drawn only in their band.
// The window's band is widened to rows that begin and end on whole source rows, so
// that SDL scales it in the same ratio as the whole picture and the band joins the
// rows around it; a row or two more on each side takes in the linear filter's edge.
void draw_picture(int rows, int first, int last, int whole) {
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    PictureRect r = picture_rect(out_w, out_h);
    SDL_Rect band_rows{0, first, PICTURE_W, last - first + 1};
    SDL_UpdateTexture(texture, whole ? nullptr : &band_rows, &picture[size_t(first) * PICTURE_W * 3], PICTURE_W * 3);
    SDL_Texture* shown = sharp ? sharp_picture(rows, r, whole ? nullptr : &band_rows) : nullptr;
    if (!shown) shown = texture;
    SDL_Rect dest{r.x, r.y, r.w, r.h};
    if (whole) {
        SDL_SetRenderDrawColor(renderer, shown_border[0], shown_border[1], shown_border[2], 255);
        SDL_RenderClear(renderer);
    } else {
        int source_h = sharp && shown == sharp_texture ? sharp_h : rows;
        int step = r.h / std::gcd(r.h, source_h);  // window rows that map to whole source rows
        int top = (first * r.h / rows - 2) / step * step;
        int bottom = ((last + 1) * r.h / rows + 2 + step - 1) / step * step;
        if (top < 0) top = 0;
        if (bottom > r.h) bottom = r.h;
        SDL_Rect clip{r.x, r.y + top, r.w, bottom - top};
        SDL_RenderSetClipRect(renderer, &clip);
    }
    SDL_RenderCopy(renderer, shown, nullptr, &dest);
    if (!whole) SDL_RenderSetClipRect(renderer, nullptr);
}

void present() {
    int rows = vga_visible_rows();
    if (rows <= 0) rows = 400;
    if (!texture || rows != texture_rows) {
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, PICTURE_W, rows);
        if (texture) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        texture_rows = rows;
        shown_picture.clear();
    }
    presented_change = vga_change_count();
    picture.resize(size_t(PICTURE_W) * rows * 3);
    vga_render_rgb(picture.data());
    int first = 0, last = rows - 1;
    int changed = changed_rows(rows, &first, &last);
    uint8_t border[3];
    vga_border_rgb(border);
    int border_changed = std::memcmp(border, shown_border, sizeof border) != 0;
    // The title tells of more than the picture (the disks in the drives).
    show_title();
    // Writes that left the picture as it was (the same bytes again) show nothing new.
    if (!changed && !border_changed && !must_present) return;
    std::memcpy(shown_border, border, sizeof border);
    int whole = must_present || border_changed || !renderer_keeps_frame() || !band_scales_exactly();
    if (whole) {
        first = 0;
        last = rows - 1;
    }
    if (texture) draw_picture(rows, first, last, whole);
    SDL_RenderPresent(renderer);
    // The next picture is rendered whole into the other buffer.
    shown_picture.swap(picture);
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

// Asks whether to quit, with SDL's own message box: 1 for Quit, 0 for Go on (also when
// the box itself is closed). A box that cannot be shown lets the close stand.
int quit_confirmed() {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Quit"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Go on"},
    };
    SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                           window, program.c_str(), QUIT_QUESTION, 2, buttons, nullptr};
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) return 1;
    return chosen == 1;
}

void handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        close_requested(quit_confirmed);
        must_present = 1;
        break;
    case SDL_KEYDOWN: {
        SDL_Keycode key = event.key.keysym.sym;
        Uint16 mod = event.key.keysym.mod;
        if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (mod & KMOD_ALT)) {
            if (!event.key.repeat) toggle_fullscreen();
            break;
        }
        if (key == SDLK_F4 && (mod & KMOD_CTRL) && !(mod & KMOD_ALT)) {
            if (!event.key.repeat && host_change_media() > 0) show_title();
            break;
        }
        uint16_t code = pc_key_code(key, modifiers_of(mod));
        if (code) key_queue_push(code);
        idle_reads = 0;
        break;
    }
    case SDL_DROPBEGIN:
        dropped.clear();
        break;
    case SDL_DROPFILE:
        dropped.push_back(event.drop.file);
        SDL_free(event.drop.file);
        break;
    case SDL_DROPCOMPLETE: {
        char asked = disk_drive_asked();
        if (insert_disks(asked ? asked : 'A', dropped) > 0) show_title();
        dropped.clear();
        break;
    }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The renderer lost what its textures held: they are made again.
        drop_textures();
        must_present = 1;
        break;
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

// The X server's connection of the window, or -1 (another video driver): the process
// sleeps on it until the server has something to say.
int x_connection() {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return ConnectionNumber(info.info.x11.display);
#endif
    return -1;
}

// Sleeps until an event comes, the next tick is due or a throttled picture may be shown.
// The title is brought up to date first: it may change with nothing drawn (the drive a
// prompt asks a disk for is told after the prompt's text is drawn).
void sleep_a_while() {
    show_title();
    uint64_t wait_us = microseconds_to_next_tick(midnight_offset_us + uint64_t(now_us()));
    if (picture_pending()) {
        int64_t until_present = PRESENT_INTERVAL_US - (now_us() - last_present_us);
        if (until_present < int64_t(wait_us)) wait_us = until_present > 0 ? uint64_t(until_present) : 0;
    }
    int wait_ms = int((wait_us + 999) / 1000);
    if (wait_ms < 1) wait_ms = 1;
    // Not SDL's own wait: that wait is woken through a second X connection, and a
    // wake-up still on its way when the program ends and the window goes can reach the
    // X server after the window, which Xlib then reports by ending the process. Instead
    // the events Xlib has already read are taken first, then the process sleeps on the
    // X connection itself; without one, in short sleeps between looks at the events.
    SDL_PumpEvents();
    SDL_Event event;
    if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0) {
        pollfd x{x_connection(), POLLIN, 0};
        if (x.fd >= 0) poll(&x, 1, wait_ms);
        else SDL_Delay(Uint32(wait_ms < IDLE_SLEEP_MS ? wait_ms : IDLE_SLEEP_MS));
    }
    pump();
    present_if_due();
}

void destroy_window() {
    drop_textures();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
    shown_title.clear();
}

// The usable area of the first display (without panels and docks).
SDL_Rect usable_area() {
    SDL_Rect area{0, 0, PICTURE_W, PICTURE_H};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0) SDL_GetDisplayBounds(0, &area);
    return area;
}

// The position of the inside of a window of size that puts it with its frame in the
// middle of area (the frame: top, left, bottom, right), never off its top or left.
void centre_in(const SDL_Rect& area, WindowSize size, int top, int left, int bottom, int right, int* x, int* y) {
    *x = area.x + (area.w - (size.w + left + right)) / 2 + left;
    *y = area.y + (area.h - (size.h + top + bottom)) / 2 + top;
    if (*x < area.x + left) *x = area.x + left;
    if (*y < area.y + top) *y = area.y + top;
}

int create_window(WindowSize size, int x, int y, Uint32 flags, int software) {
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Hidden until the renderer is chosen, so that a window given up is never seen.
    window = SDL_CreateWindow(program.c_str(), x, y, size.w, size.h, flags | SDL_WINDOW_HIDDEN);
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

// Asks a question after the installation, with SDL's own message box: 1 for yes. A box
// that cannot be shown answers no.
int yes_asked(const char* text) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, YES_BUTTON},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, NO_BUTTON},
    };
    SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                           window, program.c_str(), text, 2, buttons, nullptr};
    int chosen = 0;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) return 0;
    return chosen == 1;
}

// A finished installation asks, before the window goes, what to do with the game.
void end_window(int code) {
    if (code == 0) desktop_steps_run(yes_asked);
    host_shutdown();
}

// Once the window is shown, the window manager tells the size of its frame: the
// window is then made the largest that fits with it, in the middle of the usable area.
// Without a window manager the frame stays nothing.
void fit_to_desktop(int scale) {
    int top = 0, left = 0, bottom = 0, right = 0;
    for (int waited = 0; waited < FRAME_WAIT_MS; waited += 5) {
        SDL_PumpEvents();
        if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 && top + left + bottom + right > 0)
            break;
        SDL_Delay(5);
    }
    SDL_Rect area = usable_area();
    WindowSize size = window_size(area.w, area.h, left + right, top + bottom, scale);
    int x = 0, y = 0;
    centre_in(area, size, top, left, bottom, right, &x, &y);
    SDL_SetWindowSize(window, size.w, size.h);
    SDL_SetWindowPosition(window, x, y);
    if (scale > 0 && size.w < PICTURE_W * scale)
        std::fprintf(stderr, "%s: --scale %d is larger than the screen; the window is %dx%d\n", program.c_str(),
                     scale, size.w, size.h);
}

}  // namespace

PictureRect picture_rect(int out_w, int out_h) {
    PictureRect r{0, 0, 0, 0};
    if (out_w * PICTURE_H <= out_h * PICTURE_W) {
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

WindowSize window_size(int usable_w, int usable_h, int frame_w, int frame_h, int scale) {
    // Sizes of 4k x 3k: exactly 4:3.
    int k_w = (usable_w - frame_w) / 4, k_h = (usable_h - frame_h) / 3;
    int k = k_w < k_h ? k_w : k_h;
    if (scale > 0 && k > PICTURE_W * scale / 4) k = PICTURE_W * scale / 4;
    if (k < MIN_W / 4) k = MIN_W / 4;
    return WindowSize{4 * k, 3 * k};
}

int whole_factor(int source, int target, int limit) {
    int factor = (target + source - 1) / source;
    if (limit > 0 && factor > limit / source) factor = limit / source;
    return factor > 1 ? factor : 1;
}

int window_open(const WindowSettings& settings) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "cannot open the window: %s\n", SDL_GetError());
        return -1;
    }
    program = settings.program;
    // Without the frame first: it is known once the window is shown.
    SDL_Rect area = usable_area();
    WindowSize size = window_size(area.w, area.h, 0, 0, settings.scale);
    int x = 0, y = 0;
    centre_in(area, size, 0, 0, 0, 0, &x, &y);
    Uint32 flags = SDL_WINDOW_RESIZABLE | (settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (create_window(size, x, y, flags, 0) == 0 && renders_on_cpu_gl()) {
        // OpenGL drawn by the CPU (llvmpipe under Xvfb or without a GPU) costs far more for
        // this small picture than SDL's own software renderer, also when the picture is idle.
        destroy_window();
        create_window(size, x, y, flags, 1);
    }
    if (!renderer) {
        std::fprintf(stderr, "cannot open the window: %s\n", SDL_GetError());
        window_close();
        return -1;
    }
    sharp = settings.sharp;
    if (sharp && !SDL_RenderTargetSupported(renderer)) {
        std::fprintf(stderr, "%s: this renderer cannot scale sharply; nearest-neighbour instead\n",
                     program.c_str());
        sharp = 0;
    }
    SDL_SetWindowMinimumSize(window, MIN_W, MIN_H);
    SDL_ShowWindow(window);
    if (!settings.fullscreen) fit_to_desktop(settings.scale);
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
