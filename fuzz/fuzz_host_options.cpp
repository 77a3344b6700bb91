// Fuzz target: the input is the host program's argument vector, the arguments
// separated by zero bytes. Only the parsing runs: no window opens and no folder is
// mapped or created.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/machine_control.h"

namespace {

constexpr size_t MAX_ARGUMENTS = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments{"install"};
    std::string current;
    for (size_t i = 0; i < size && arguments.size() < MAX_ARGUMENTS; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    if (!current.empty() && arguments.size() < MAX_ARGUMENTS) arguments.push_back(current);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int status = host_parse_options(int(argv.size() - 1), argv.data());
    // Go on, or end after --help / --version, or end on a bad option.
    if (status != -1 && status != 0 && status != 2) __builtin_trap();
    return 0;
}
