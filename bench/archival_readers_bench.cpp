// Decoding speed of the archival image readers: each file given is read by content
// (sector_format_to_raw) RUNS times; prints the median MB/s of the raw image made.
// Usage: archival_readers_bench RUNS FILE...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/media/sector_image_formats.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: archival_readers_bench RUNS FILE...\n");
        return 2;
    }
    int runs = std::max(1, std::atoi(argv[1]));
    for (int i = 2; i < argc; i++) {
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<double> speeds;
        for (int r = 0; r < runs; r++) {
            SectorImage image;
            std::string reason;
            auto start = std::chrono::steady_clock::now();
            if (sector_format_to_raw(file, &image, &reason) != 0) {
                std::fprintf(stderr, "%s: %s\n", argv[i], reason.c_str());
                return 1;
            }
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            speeds.push_back(double(image.bytes.size()) / seconds / 1e6);
        }
        std::sort(speeds.begin(), speeds.end());
        std::printf("%s %.1f\n", argv[i], speeds[speeds.size() / 2]);
    }
    return 0;
}
