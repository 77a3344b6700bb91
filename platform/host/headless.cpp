// The headless runner. A key of the script is delivered when the program reads the
// keyboard and no earlier key is waiting; shots and waits before it are carried out at
// that moment. When the script is used up while the program waits for a key, the run
// ends with exit status 3. A run the script ends (used up, a shot that cannot be written,
// a close question answered with a key it does not take) ends as Quit does: the files
// the run created and still holds open are incomplete and are removed.
#include "platform/host/headless.h"
#include "platform/dos/frontend.h"
#include "platform/dos/machine_control.h"
#include "platform/host/close_request.h"
#include "platform/host/desktop_steps.h"
#include "platform/host/key_table.h"
#include "platform/host/disk_insertion.h"
#include "platform/host/virtual_time.h"

#include <cstdio>

namespace {

// A program that only polls the keyboard for this long after the script is used up
// waits for a key that will never come (longer than any of its own timers).
constexpr uint64_t IDLE_END_TICKS = 364;  // about 20 seconds
constexpr int END_SCRIPT_USED_UP = 3;
constexpr int END_SHOT_FAILED = 1;
constexpr int END_BAD_SCRIPT = 2;

std::vector<ScriptItem> script;  // the key script
size_t next_item = 0;            // first item not carried out
int waiting = 0;                 // a wait item is running
uint64_t wait_end = 0;           // virtual_ticks_passed() at which it ends
int idle_known = 0;              // the script was found used up and no key was read since
uint64_t idle_since = 0;         // virtual_ticks_passed() at that moment
std::string shot_folder = ".";

[[noreturn]] void end_cut_short(int code) {
    host_remove_open_created_files();
    run_end(code);
}

[[noreturn]] void end_used_up() {
    std::fprintf(stderr, "headless: the key script is used up while the program waits for a key\n");
    std::fflush(stderr);
    end_cut_short(END_SCRIPT_USED_UP);
}

void take_shot(const std::string& name) {
    std::string path = shot_folder + "/" + name + ".png";
    if (host_write_screenshot(path.c_str()) != 0) {
        std::fprintf(stderr, "headless: cannot write the screenshot %s\n", path.c_str());
        end_cut_short(END_SHOT_FAILED);
    }
}

// The close question takes the script's next token: Enter quits, Esc goes on.
int answer_from_script() {
    if (next_item >= script.size()) end_used_up();
    const ScriptItem& item = script[next_item++];
    if (item.kind == SCRIPT_KEY && item.code == pc_key_code(host_key_named("Enter"), 0)) return 1;
    if (item.kind == SCRIPT_KEY && item.code == pc_key_code(host_key_named("Esc"), 0)) return 0;
    std::fprintf(stderr,
                 "headless: the close question takes Enter (Quit) or Esc (Go on), not item %zu of the key script\n",
                 next_item);
    end_cut_short(END_BAD_SCRIPT);
}

// A poll that finds no key brings the script's next items, else lets virtual time pass.
void poll(int idle) {
    if (!idle) return;
    headless_feed(0);
    if (key_queue_length() == 0) virtual_time_poll();
}

void wait_key() { headless_feed(1); }

void no_sound() {}

void close_script() {
    if (headless_items_left() > 0)
        std::fprintf(stderr, "headless: %zu items of the key script were not used\n", headless_items_left());
}

void end_headless(int code) {
    if (code == 0) desktop_steps_run(nullptr);
    std::fprintf(stderr, "headless: exit code %d, video mode 0x%02X\n", code, host_video_mode());
    host_shutdown();
}

void close_nothing() {}

void end_bare(int) { host_shutdown(); }

}  // namespace

constexpr FrontEnd headless_front_end = {poll, wait_key, headless_key_taken, virtual_tick_count,
                                     no_sound, close_script, end_headless};
constexpr FrontEnd bare_front_end = {poll, wait_key, headless_key_taken, virtual_tick_count,
                                     no_sound, close_nothing, end_bare};

void headless_begin(const std::vector<ScriptItem>& items, const std::string& shot_dir) {
    script = items;
    next_item = 0;
    waiting = 0;
    idle_known = 0;
    shot_folder = shot_dir.empty() ? "." : shot_dir;
}

void headless_feed(int blocking) {
    while (next_item < script.size() || waiting) {
        if (waiting) {
            uint64_t now = virtual_ticks_passed();
            if (now < wait_end) {
                // A program blocked on the keyboard lets the time of the wait pass at once.
                if (!blocking) return;
                host_advance_ticks(static_cast<uint32_t>(wait_end - now));
            }
            waiting = 0;
            continue;
        }
        const ScriptItem& item = script[next_item++];
        if (item.kind == SCRIPT_WAIT) {
            waiting = 1;
            wait_end = virtual_ticks_passed() + item.ticks;
        } else if (item.kind == SCRIPT_SHOT) {
            take_shot(item.name);
        } else if (item.kind == SCRIPT_SWAP) {
            host_change_media();
        } else if (item.kind == SCRIPT_CLOSE) {
            close_requested(answer_from_script);
            if (key_queue_length() > 0) return;  // the closing message's key
        } else if (item.kind == SCRIPT_INSERT) {
            insert_disks(char(item.code), {item.name});
            return;  // the program sees the disks brought before the script's next key
        } else if (item.kind == SCRIPT_KEY) {
            key_queue_push(item.code);
            return;
        }
    }
    // The script is used up and the program finds no key.
    if (blocking) end_used_up();
    if (!idle_known) {
        idle_known = 1;
        idle_since = virtual_ticks_passed();
    } else if (virtual_ticks_passed() - idle_since >= IDLE_END_TICKS) {
        end_used_up();
    }
}

void headless_key_taken() { idle_known = 0; }

size_t headless_items_left() { return script.size() - next_item; }
