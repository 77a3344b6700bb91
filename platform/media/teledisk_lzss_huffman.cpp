// TeleDisk's advanced compression. The output is kept in a 4 KB ring buffer that starts
// filled with blanks, writing from 60 bytes before its end. Each symbol comes from an
// adaptive Huffman code, read bit by bit from the root (bits taken from each byte's top
// bit down): symbols 0-255 are a literal byte; symbol 256 + n is a copy of n + 3 bytes
// from the window, whose distance back (12 bits, 0 = the byte just written) follows:
// its upper 6 bits in a fixed code of 3-8 bits (lzh_distance_code), its lower 6 bits as
// they are. After each symbol its count grows by one and the tree is reordered so that
// counts never fall from node to node; when the root's count reaches 0x8000 every count
// is halved and the tree built again.
#include "platform/media/teledisk_lzss_huffman.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t MAX_FREQ = 0x8000;

// Halves every count and builds the tree again from the leaves, which keep their order.
void rebuild(LzhModel* m) {
    unsigned leaves = 0;
    for (unsigned i = 0; i < LZH_NODES; i++)
        if (m->child[i] >= LZH_NODES) {
            m->freq[leaves] = uint16_t((m->freq[i] + 1) / 2);
            m->child[leaves] = m->child[i];
            leaves++;
        }
    // Each new node joins the next two in order and goes where its count keeps the order.
    for (unsigned i = 0, j = LZH_SYMBOLS; j < LZH_NODES; i += 2, j++) {
        uint16_t f = uint16_t(m->freq[i] + m->freq[i + 1]);
        unsigned k = j;
        while (k > 0 && f < m->freq[k - 1]) k--;
        std::memmove(&m->freq[k + 1], &m->freq[k], (j - k) * sizeof m->freq[0]);
        std::memmove(&m->child[k + 1], &m->child[k], (j - k) * sizeof m->child[0]);
        m->freq[k] = f;
        m->child[k] = uint16_t(i);
    }
    for (unsigned i = 0; i < LZH_NODES; i++) {
        unsigned c = m->child[i];
        m->parent[c] = uint16_t(i);
        if (c < LZH_NODES) m->parent[c + 1] = uint16_t(i);
    }
}

// Bits from the top of each byte down; past the input's end the bits are 0.
struct BitReader {
    const uint8_t* in;
    size_t size;
    size_t at = 0;        // next byte to load
    uint32_t bits = 0;    // loaded bits, the next one at the top
    unsigned count = 0;   // how many are loaded

    void fill() {
        while (count <= 24) {
            uint32_t byte = at < size ? in[at] : 0;
            at++;
            bits |= byte << (24 - count);
            count += 8;
        }
    }
    unsigned take(unsigned n) {
        if (count < n) fill();
        unsigned v = bits >> (32 - n);
        bits <<= n;
        count -= n;
        return v;
    }
    // True once a bit past the input's end has been taken.
    bool past_end() const { return at > size && (at - size) * 8 > count; }
};

unsigned decode_symbol(LzhModel* m, BitReader* r) {
    unsigned c = m->child[LZH_ROOT];
    while (c < LZH_NODES) c = m->child[c + r->take(1)];
    c -= LZH_NODES;
    lzh_model_update(m, c);
    return c;
}

unsigned decode_distance(BitReader* r) {
    unsigned first = r->take(8);
    LzhDistanceCode code = lzh_distance_code(uint8_t(first));
    // The code's bits after its first 8, then the lower 6 bits: what is beyond the code
    // in the first 8 bits is the start of the lower bits.
    unsigned more = code.length - 2;
    unsigned low = (first << more | r->take(more)) & 0x3F;
    return unsigned(code.upper) << 6 | low;
}

}  // namespace

void lzh_model_start(LzhModel* m) {
    for (unsigned i = 0; i < LZH_SYMBOLS; i++) {
        m->freq[i] = 1;
        m->child[i] = uint16_t(i + LZH_NODES);
        m->parent[i + LZH_NODES] = uint16_t(i);
    }
    for (unsigned i = 0, j = LZH_SYMBOLS; j <= LZH_ROOT; i += 2, j++) {
        m->freq[j] = uint16_t(m->freq[i] + m->freq[i + 1]);
        m->child[j] = uint16_t(i);
        m->parent[i] = m->parent[i + 1] = uint16_t(j);
    }
    m->freq[LZH_NODES] = 0xFFFF;
    m->parent[LZH_ROOT] = 0;
}

void lzh_model_update(LzhModel* m, unsigned symbol) {
    if (m->freq[LZH_ROOT] == MAX_FREQ) rebuild(m);
    unsigned c = m->parent[symbol + LZH_NODES];
    do {
        uint16_t k = ++m->freq[c];
        // A node whose count now passes the next one's trades places with the last node
        // of a lower count, subtrees and all. The counts never fall from node to node
        // (the sentinel ends them), so the nodes after c of a lower count all have c's
        // old count, and the last of them is found by halving.
        if (k > m->freq[c + 1]) {
            unsigned l = unsigned(std::upper_bound(m->freq + c + 1, m->freq + LZH_NODES + 1, uint16_t(k - 1)) -
                                  m->freq) - 1;
            m->freq[c] = m->freq[l];
            m->freq[l] = k;
            unsigned i = m->child[c];
            m->parent[i] = uint16_t(l);
            if (i < LZH_NODES) m->parent[i + 1] = uint16_t(l);
            unsigned j = m->child[l];
            m->child[l] = uint16_t(i);
            m->parent[j] = uint16_t(c);
            if (j < LZH_NODES) m->parent[j + 1] = uint16_t(c);
            m->child[c] = uint16_t(j);
            c = l;
        }
        c = m->parent[c];
    } while (c != 0);
}

// Upper 0 has a 3-bit code, 1-3 4-bit codes, 4-11 5-bit, 12-23 6-bit, 24-47 7-bit and
// 48-63 8-bit codes, given in order: a code of length n takes 2^(8-n) of the 256 values
// of a first byte.
LzhDistanceCode lzh_distance_code(uint8_t first_byte) {
    static const struct {
        unsigned first_upper, length;
    } CLASSES[] = {{0, 3}, {1, 4}, {4, 5}, {12, 6}, {24, 7}, {48, 8}, {64, 0}};
    unsigned base = 0;  // the first byte value of the class
    for (unsigned k = 0; CLASSES[k].length != 0; k++) {
        unsigned span = 1u << (8 - CLASSES[k].length);
        unsigned values = (CLASSES[k + 1].first_upper - CLASSES[k].first_upper) * span;
        if (first_byte < base + values)
            return {uint8_t(CLASSES[k].first_upper + (first_byte - base) / span), uint8_t(CLASSES[k].length)};
        base += values;
    }
    return {0, 0};  // not reached: the classes cover all 256 values
}

void lzh_distance_code_of(unsigned upper, unsigned* code, unsigned* length) {
    // The first byte value that stands for upper, cut to the code's length.
    for (unsigned b = 0; b < 256; b++) {
        LzhDistanceCode d = lzh_distance_code(uint8_t(b));
        if (d.upper == upper) {
            *length = d.length;
            *code = b >> (8 - d.length);
            return;
        }
    }
}

int lzh_decode(const uint8_t* in, size_t size, size_t cap, std::vector<uint8_t>* out, std::string* reason) {
    out->clear();
    LzhModel model;
    lzh_model_start(&model);
    uint8_t window[LZH_WINDOW];
    std::memset(window, LZH_WINDOW_FILL, sizeof window);
    unsigned r = LZH_WINDOW - LZH_MAX_MATCH;
    BitReader bits{in, size};
    for (;;) {
        unsigned symbol = decode_symbol(&model, &bits);
        unsigned distance = symbol >= 256 ? decode_distance(&bits) : 0;
        if (bits.past_end()) return 0;  // the last bits were padding
        unsigned length = symbol < 256 ? 1 : symbol - 256 + LZH_MIN_MATCH;
        if (out->size() + length > cap) {
            *reason = "bigger than " + std::to_string(cap >> 20) + " MB unpacked";
            return 2;
        }
        if (symbol < 256) {
            out->push_back(uint8_t(symbol));
            window[r] = uint8_t(symbol);
            r = (r + 1) & (LZH_WINDOW - 1);
            continue;
        }
        unsigned from = (r - distance - 1) & (LZH_WINDOW - 1);
        for (unsigned k = 0; k < length; k++) {
            uint8_t byte = window[(from + k) & (LZH_WINDOW - 1)];
            out->push_back(byte);
            window[r] = byte;
            r = (r + 1) & (LZH_WINDOW - 1);
        }
    }
}
