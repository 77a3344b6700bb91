// Conventional memory. Blocks are counted in 16-byte paragraphs against a fixed budget
// (640 KB less what the program itself takes), so a request can fail for want of memory
// as it would under DOS. Each block is real host memory, 16-byte aligned.
#include "platform/dos/dos_memory.h"

#include <cstdint>
#include <cstdlib>
#include <map>

#include "platform/dos/dos.h"
#include "platform/dos/machine_control.h"

namespace {

const uint32_t PARAGRAPH = 16;
const uint32_t DEFAULT_BUDGET = (640 - 96) * 1024;

uint32_t budget = DEFAULT_BUDGET;             // bytes the program may obtain
uint32_t in_use = 0;                          // bytes of the blocks held
std::map<void*, uint32_t>* held_blocks() {    // block -> its size in bytes
    static std::map<void*, uint32_t> blocks;
    return &blocks;
}
std::map<void*, uint32_t>* forgotten_blocks() {  // held across a reset, not counted
    static std::map<void*, uint32_t> blocks;
    return &blocks;
}

}  // namespace

void* dos_obtain_memory(uint16_t paragraphs) {
    uint32_t bytes = uint32_t(paragraphs) * PARAGRAPH;
    if (bytes > budget || in_use > budget - bytes) return nullptr;
    // A block of no paragraphs is still a distinct block.
    void* block = std::aligned_alloc(PARAGRAPH, bytes == 0 ? PARAGRAPH : bytes);
    if (block == nullptr) return nullptr;
    (*held_blocks())[block] = bytes;
    in_use += bytes;
    return block;
}

void dos_release_memory(void* block) {
    auto held = held_blocks()->find(block);
    if (held != held_blocks()->end()) {
        in_use -= held->second;
        held_blocks()->erase(held);
        std::free(block);
        return;
    }
    // Releasing anything DOS did not hand out does nothing.
    if (forgotten_blocks()->erase(block) != 0) std::free(block);
}

void host_set_memory_budget(uint32_t bytes) { budget = bytes; }

uint32_t host_memory_free() { return in_use >= budget ? 0 : budget - in_use; }

void dos_reset_memory() {
    forgotten_blocks()->insert(held_blocks()->begin(), held_blocks()->end());
    held_blocks()->clear();
    in_use = 0;
    budget = DEFAULT_BUDGET;
}
