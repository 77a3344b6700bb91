// Writes the advanced TeleDisk image of a normal one (as dsktrans makes it), for the seed
// corpus: no packaged tool writes that kind.
// Usage: make_advanced_teledisk NORMAL.td0 ADVANCED.td0
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/teledisk_advanced.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_advanced_teledisk NORMAL.td0 ADVANCED.td0\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> normal((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> advanced = teledisk_advanced_of(normal);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(advanced.data()), std::streamsize(advanced.size()));
    return in && !advanced.empty() && out ? 0 : 1;
}
