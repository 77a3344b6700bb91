// The headless runner: keys from a key script, virtual time, screenshots on request.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// SCRIPT_ENGLISH stands only first: the run's texts in English (as --english).
enum ScriptItemKind { SCRIPT_KEY, SCRIPT_WAIT, SCRIPT_SHOT, SCRIPT_SWAP, SCRIPT_CLOSE, SCRIPT_INSERT,
                      SCRIPT_ENGLISH };

struct ScriptItem {
    ScriptItemKind kind;
    uint16_t code;      // SCRIPT_KEY: the key code; SCRIPT_INSERT: the drive letter
    uint32_t ticks;     // SCRIPT_WAIT: ticks that pass before the next item
    std::string name;   // SCRIPT_SHOT: file name without ".png"; SCRIPT_INSERT: the disk's path
};

// The longest key script read: 1 MB, far more than any run needs; a longer file, or an
// endless one (/dev/zero, a pipe that never ends), is refused without reading on.
constexpr size_t KEY_SCRIPT_MAX_BYTES = 1 << 20;
// Reads the key script at path into *text. 0 on success; else -1 with *error saying why.
int read_key_script(const std::string& path, std::string* text, std::string* error);
// Parses a key script's text. 0 on success; else -1 with *error naming the line and token.
int parse_key_script(const std::string& text, std::vector<ScriptItem>* items, std::string* error);

// Starts the headless runner with a parsed script, shots written into shot_dir.
void headless_begin(const std::vector<ScriptItem>& items, const std::string& shot_dir);
// The program reads the keyboard and no key is waiting: feed the next script items
// (waits, shots, at most one key). When blocking, the program cannot go on without a key:
// time runs to the end of a wait, and a script that is used up ends the run.
void headless_feed(int blocking);
// A key was taken from the queue: the program is not idle.
void headless_key_taken();
// Items of the script that were never reached.
size_t headless_items_left();

struct FrontEnd;
// The headless runner's operations (--headless and host_start_headless), and those of the
// bare port that in-process tests run under (host_start_bare) and that a port's end leaves
// behind: the same keyboard and virtual time, but an end that reports nothing.
extern const FrontEnd headless_front_end;
extern const FrontEnd bare_front_end;
