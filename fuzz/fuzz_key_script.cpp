// Fuzz target: the input is the text of a headless run's key script.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/headless.h"

namespace {

constexpr uint32_t MAX_WAIT = 100000000;

// A shot's name is joined to the screenshot folder: letters, digits, '_', '-' and '.',
// not first, so that it stays a plain file name there.
int name_stays_in_folder(const std::string& name) {
    if (name.empty() || name[0] == '.') return 0;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-' || c == '.'))
            return 0;
    return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptItem> items;
    std::string error;
    if (parse_key_script(text, &items, &error) != 0) {
        if (error.compare(0, 5, "line ") != 0) __builtin_trap();  // a refusal says where
        return 0;
    }
    for (const ScriptItem& item : items) {
        if (item.kind == SCRIPT_KEY && item.code == 0) __builtin_trap();
        if (item.kind == SCRIPT_WAIT && item.ticks > MAX_WAIT) __builtin_trap();
        if (item.kind == SCRIPT_SHOT && !name_stays_in_folder(item.name)) __builtin_trap();
    }
    return 0;
}
