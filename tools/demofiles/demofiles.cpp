// demofiles OUTDIR
//
// Writes the files of the demo game into OUTDIR: texts, 8-bit BMP pictures and data
// tables, all computed here from a fixed seed with integer arithmetic only, so every run
// on every machine gives the same bytes. Their sizes add up to exactly TOTAL_SIZE, the
// unpacked size of the demo disk set. Prints one line per file, "METHOD NAME": the ARJ
// method the demo set packs it with (0 stored, 1-3, 4), so that all methods are used and
// incompressible data is stored.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/common/command_line/command_options.h"
#include "platform/common/little_endian.h"

namespace {

constexpr uint64_t TOTAL_SIZE = 6053298;

typedef std::vector<uint8_t> Bytes;

// xorshift32: small, fast, and the same everywhere.
struct Random {
    uint32_t state;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    uint32_t below(uint32_t n) { return next() % n; }
};

// ---- Text: made-up words from syllables, sentences, paragraphs, DOS line ends ----

const char* const SYLLABLES[] = {"ve", "xo", "ra", "lin", "to", "mer", "ka", "sun", "di",
                                 "an", "or", "el", "qua", "no", "bri", "sk", "loo", "mi",
                                 "ta", "gor", "en", "ul", "pha", "res", "tri", "zo"};
constexpr int SYLLABLE_COUNT = sizeof SYLLABLES / sizeof SYLLABLES[0];

Bytes make_text(uint32_t seed, size_t size, const char* title) {
    Random random{seed};
    std::string text = std::string(title) + "\r\n\r\n";
    size_t column = 0;
    bool sentence_start = true;
    while (text.size() < size) {
        std::string word;
        int syllables = 1 + int(random.below(3));
        for (int s = 0; s < syllables; ++s) word += SYLLABLES[random.below(SYLLABLE_COUNT)];
        if (sentence_start) word[0] = char(word[0] - 'a' + 'A');
        sentence_start = false;
        uint32_t end = random.below(12);
        if (end == 0) { word += "."; sentence_start = true; }
        else if (end == 1) word += ",";
        if (column + word.size() + 1 > 72) {
            text += "\r\n";
            column = 0;
            if (sentence_start && random.below(4) == 0) text += "\r\n";
        } else if (column > 0) {
            text += " ";
            ++column;
        }
        text += word;
        column += word.size();
    }
    text.resize(size);
    return Bytes(text.begin(), text.end());
}

// ---- Pictures: 8-bit BMP files with a 256-colour palette ----

// pixel(x, y) gives the colour index; rows are stored bottom-up as BMP wants.
template <typename Pixel>
Bytes make_bmp(int width, int height, uint32_t palette_seed, Pixel pixel) {
    const uint32_t header = 14 + 40 + 256 * 4;
    const uint32_t row = uint32_t(width + 3) & ~3u;
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    append_le32(b, header + row * uint32_t(height));
    append_le32(b, 0);
    append_le32(b, header);
    append_le32(b, 40);
    append_le32(b, uint32_t(width));
    append_le32(b, uint32_t(height));
    append_le16(b, 1);
    append_le16(b, 8);
    append_le32(b, 0);
    append_le32(b, row * uint32_t(height));
    append_le32(b, 2835);
    append_le32(b, 2835);
    append_le32(b, 256);
    append_le32(b, 0);
    for (uint32_t i = 0; i < 256; ++i) {
        b.push_back(uint8_t((i * 3 + palette_seed) & 0xFF));            // blue
        b.push_back(uint8_t((i * 5 + palette_seed * 7) & 0xFF));        // green
        b.push_back(uint8_t((255 - i) ^ (palette_seed & 0x3F)));        // red
        b.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) b.push_back(pixel(x, y));
        for (uint32_t pad = uint32_t(width); pad < row; ++pad) b.push_back(0);
    }
    return b;
}

// A triangle wave of period 2 * half, amplitude 0..half.
int triangle(int v, int half) {
    int m = ((v % (2 * half)) + 2 * half) % (2 * half);
    return m < half ? m : 2 * half - m;
}

Bytes make_title() {
    return make_bmp(640, 400, 11, [](int x, int y) {
        int dx = x - 320, dy = (y - 200) * 2;
        int ring = triangle((dx * dx + dy * dy) / 512, 64);
        return uint8_t((ring + triangle(x + y, 96)) & 0xFF);
    });
}

Bytes make_tiles() {
    return make_bmp(1024, 512, 23, [](int x, int y) {
        int tile = ((x / 32) * 7 + (y / 32) * 13) % 16;
        int inner = triangle(x % 32, 16) + triangle(y % 32, 16);
        return uint8_t(tile * 16 + (inner & 15));
    });
}

Bytes make_sprites() {
    Random random{0x5EED5EEDu};
    Bytes noise(64 * 64);
    for (auto& n : noise) n = uint8_t(random.below(4));
    return make_bmp(320, 200, 37, [&noise](int x, int y) {
        int cell = (x / 40) + (y / 40) * 8;
        int cx = x % 40 - 20, cy = y % 40 - 20;
        bool inside = cx * cx + cy * cy < 18 * 18 - (cell % 5) * 20;
        return uint8_t(inside ? 32 + cell * 4 + noise[(y % 64) * 64 + x % 64] : 0);
    });
}

// ---- Data ----

// Level records: 32 bytes each, small numbers with structure and some randomness.
Bytes make_levels(size_t size) {
    Random random{0x1E7E15u};
    Bytes b;
    for (uint32_t record = 0; b.size() < size; ++record) {
        append_le16(b, record);
        for (int field = 0; field < 30; ++field) {
            uint32_t base = (record / 16 + uint32_t(field) * 3) & 0x3F;
            b.push_back(uint8_t(random.below(8) == 0 ? random.below(256) : base));
        }
    }
    b.resize(size);
    return b;
}

// Sound: 8-bit unsigned samples, a few mixed square and triangle voices with a little hiss.
Bytes make_sound(size_t size) {
    Random random{0xA0D10u};
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) {
        int t = int(i);
        int note = (t / 4000) % 12;
        int voice1 = triangle(t, 20 + note * 3) - (10 + note * 3 / 2);
        int voice2 = ((t / (37 + note)) & 1) ? 12 : -12;
        int hiss = int(random.below(5)) - 2;
        int v = 128 + voice1 * 2 + voice2 + hiss;
        b[i] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
    }
    return b;
}

// Music samples already packed by the game's own format: to an archiver it is noise.
Bytes make_noise(size_t size) {
    Random random{0xC0FFEE11u};
    Bytes b(size);
    for (auto& v : b) v = uint8_t(random.next() >> 24);
    return b;
}

struct DemoFile {
    int method;
    const char* name;
    Bytes data;
};

}  // namespace

int main(int argc, char** argv) {
    static const char USAGE[] = "usage: demofiles OUTDIR\n";
    if (int status = parse_help_and_version(argc, argv, "demofiles", USAGE); status >= 0) return status;
    if (argc - optind != 1) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    const char* out_dir = argv[optind];
    std::vector<DemoFile> files;
    files.push_back({1, "README.TXT", make_text(0x52454144u, 23456, "VEXO - read me first")});
    files.push_back({4, "STORY.TXT", make_text(0x53544F52u, 1212345, "VEXO - the story")});
    files.push_back({2, "TITLE.BMP", make_title()});
    files.push_back({1, "TILES.BMP", make_tiles()});
    files.push_back({3, "SPRITES.BMP", make_sprites()});
    files.push_back({3, "LEVELS.DAT", make_levels(1404512)});
    files.push_back({2, "SOUND.DAT", make_sound(901120)});
    uint64_t sum = 0;
    for (const auto& f : files) sum += f.data.size();
    // The stored file takes what is left, so the set unpacks to exactly TOTAL_SIZE.
    files.push_back({0, "MUSIC.DAT", make_noise(size_t(TOTAL_SIZE - sum))});

    for (const auto& f : files) {
        std::string path = std::string(out_dir) + "/" + f.name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(f.data.data()), std::streamsize(f.data.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "demofiles: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%d %s\n", f.method, f.name);
    }
    return 0;
}
