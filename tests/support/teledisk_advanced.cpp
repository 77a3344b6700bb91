// Greedy LZSS: at each position the longest match of 3-60 bytes among the last few
// places its first three bytes were seen (within the 4 KB window), else a literal. A
// symbol's code is its leaf's path from the root in the current tree; the tree is
// updated after each symbol exactly as the decoder updates it.
#include "support/teledisk_advanced.h"

#include "platform/media/teledisk_image.h"
#include "platform/media/teledisk_lzss_huffman.h"

namespace {

constexpr size_t HEADER = 12;
constexpr unsigned CANDIDATES = 32;
constexpr size_t NONE = SIZE_MAX;

struct BitWriter {
    std::vector<uint8_t> out;
    unsigned used = 8;  // bits used of out.back()
    void put(unsigned value, unsigned bits) {
        for (unsigned i = bits; i-- > 0;) {
            if (used == 8) {
                out.push_back(0);
                used = 0;
            }
            if (value >> i & 1) out.back() |= uint8_t(0x80 >> used);
            used++;
        }
    }
};

// Each node's position in the tree says which child it is: an even position is the
// first child (bit 0), the odd one after it the second.
void put_symbol(LzhModel* m, BitWriter* w, unsigned symbol) {
    std::vector<unsigned> bits;
    for (unsigned k = m->parent[symbol + LZH_NODES]; k != LZH_ROOT; k = m->parent[k]) bits.push_back(k & 1);
    for (size_t i = bits.size(); i-- > 0;) w->put(bits[i], 1);
    lzh_model_update(m, symbol);
}

void put_distance(BitWriter* w, unsigned distance) {
    unsigned code = 0, length = 0;
    lzh_distance_code_of(distance >> 6, &code, &length);
    w->put(code, length);
    w->put(distance & 0x3F, 6);
}

unsigned hash_at(const std::vector<uint8_t>& in, size_t at) {
    return (unsigned(in[at]) << 8 ^ unsigned(in[at + 1]) << 4 ^ in[at + 2]) & 0xFFF;
}

}  // namespace

std::vector<uint8_t> lzh_encode(const std::vector<uint8_t>& in) {
    LzhModel model;
    lzh_model_start(&model);
    BitWriter w;
    std::vector<size_t> head(0x1000, NONE), previous(in.size(), NONE);
    auto remember = [&](size_t at) {
        if (at + 3 > in.size()) return;
        unsigned h = hash_at(in, at);
        previous[at] = head[h];
        head[h] = at;
    };
    size_t at = 0;
    while (at < in.size()) {
        size_t best = 0, from = 0;
        if (at + LZH_MIN_MATCH <= in.size()) {
            size_t limit = std::min<size_t>(LZH_MAX_MATCH, in.size() - at);
            unsigned tries = 0;
            for (size_t q = head[hash_at(in, at)]; q != NONE && at - q <= LZH_WINDOW && tries < CANDIDATES;
                 q = previous[q], tries++) {
                size_t n = 0;
                while (n < limit && in[q + n] == in[at + n]) n++;
                if (n > best) best = n, from = q;
            }
        }
        if (best >= LZH_MIN_MATCH) {
            put_symbol(&model, &w, unsigned(256 + best - LZH_MIN_MATCH));
            put_distance(&w, unsigned(at - from - 1));
        } else {
            best = 1;
            put_symbol(&model, &w, in[at]);
        }
        for (size_t k = 0; k < best; k++) remember(at + k);
        at += best;
    }
    return w.out;
}

std::vector<uint8_t> teledisk_advanced_of(const std::vector<uint8_t>& normal) {
    if (normal.size() < HEADER) return {};
    std::vector<uint8_t> out(normal.begin(), normal.begin() + HEADER);
    out[0] = 't';
    out[1] = 'd';
    uint16_t crc = teledisk_crc(out.data(), HEADER - 2);
    out[HEADER - 2] = uint8_t(crc);
    out[HEADER - 1] = uint8_t(crc >> 8);
    std::vector<uint8_t> packed = lzh_encode(std::vector<uint8_t>(normal.begin() + HEADER, normal.end()));
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}
