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
    m->top_stale = 1;
}

// The entries of top for the codes that start with the depth bits of prefix, which lead
// to node.
void fill_top(LzhModel* m, unsigned node, unsigned depth, unsigned prefix) {
    if (depth == LZH_TOP_BITS || m->child[node] >= LZH_NODES) {
        unsigned span = 1u << (LZH_TOP_BITS - depth);
        for (unsigned e = prefix * span; e < (prefix + 1) * span; e++) m->top[e] = uint16_t(node | depth << 10);
        return;
    }
    m->in_top[node] = 1;
    fill_top(m, m->child[node], depth + 1, prefix << 1);
    fill_top(m, m->child[node] + 1u, depth + 1, prefix << 1 | 1);
}

void build_top(LzhModel* m) {
    std::memset(m->in_top, 0, sizeof m->in_top);
    fill_top(m, LZH_ROOT, 0, 0);
    m->top_stale = 0;
}

// Four counts from node n on, the first in the low 16 bits.
inline uint64_t four_counts(const LzhModel* m, unsigned n) {
    const uint16_t* f = m->freq + n;
    return uint64_t(f[0]) | uint64_t(f[1]) << 16 | uint64_t(f[2]) << 32 | uint64_t(f[3]) << 48;
}

// The last node of c's run of equal counts, found by comparing eight counts at a time.
// The sentinels end every run by the root at the latest, and the comparisons read no
// further than they.
inline unsigned run_end(const LzhModel* m, unsigned c) {
    uint64_t same = m->freq[c] * uint64_t(0x0001000100010001);
    for (unsigned n = c + 1;; n += 8) {
        uint64_t low = four_counts(m, n) ^ same, high = four_counts(m, n + 4) ^ same;
        if ((low | high) != 0)
            return low != 0 ? n - 1 + unsigned(__builtin_ctzll(low)) / 16
                            : n + 3 + unsigned(__builtin_ctzll(high)) / 16;
    }
}

// Nodes c and l trade places, subtrees and all (nothing changes when l is c). A leaf has
// no second child: the write for it goes to the spare slot.
inline void trade(LzhModel* m, unsigned c, unsigned l) {
    unsigned i = m->child[c], j = m->child[l];
    m->top_stale |= m->in_top[c] | m->in_top[l];
    m->child[c] = uint16_t(j);
    m->child[l] = uint16_t(i);
    m->parent[i] = uint16_t(l);
    m->parent[i < LZH_NODES ? i + 1 : LZH_SPARE] = uint16_t(l);
    m->parent[j] = uint16_t(c);
    m->parent[j < LZH_NODES ? j + 1 : LZH_SPARE] = uint16_t(c);
}

// Counts one more for node c and each node above it. A node whose count would pass the
// next one's first trades places with the last node of its run of equal counts, which
// then counts one more and keeps the order.
inline void count_from(LzhModel* m, unsigned c) {
    do {
        if (m->freq[c] == m->freq[c + 1]) {
            unsigned l = run_end(m, c);
            trade(m, c, l);
            c = l;
        }
        m->freq[c]++;
        c = m->parent[c];
    } while (c != 0);
}

// One more use of the symbol at leaf c. A leaf's count most often equals the next
// node's, so its trade is made without a test, with itself when it ends its run.
inline void count_leaf(LzhModel* m, unsigned c) {
    unsigned l = run_end(m, c);
    trade(m, c, l);
    m->freq[l]++;
    count_from(m, m->parent[l]);
}

// Bits from the top of each byte down; past the input's end the bits are 0.
struct BitReader {
    const uint8_t* in;
    size_t size;
    size_t at = 0;        // next byte to load
    uint64_t bits = 0;    // loaded bits, the next one at the top
    unsigned count = 0;   // how many are loaded

    // Loads whole bytes until more than 56 bits are loaded.
    void fill() {
        if (at + 8 <= size) {
            // Eight bytes at once: those that do not fit whole are loaded again next time.
            const uint8_t* p = in + at;
            uint64_t next = uint64_t(p[0]) << 56 | uint64_t(p[1]) << 48 | uint64_t(p[2]) << 40 |
                            uint64_t(p[3]) << 32 | uint64_t(p[4]) << 24 | uint64_t(p[5]) << 16 |
                            uint64_t(p[6]) << 8 | p[7];
            bits |= next >> count;
            unsigned bytes = (63 - count) / 8;
            at += bytes;
            count += bytes * 8;
            return;
        }
        while (count <= 56) {
            uint64_t byte = at < size ? in[at] : 0;
            at++;
            bits |= byte << (56 - count);
            count += 8;
        }
    }
    unsigned take(unsigned n) {
        if (count < n) fill();
        unsigned v = unsigned(bits >> (64 - n));
        bits <<= n;
        count -= n;
        return v;
    }
    // The next n bits (at most 57, after fill), left to be taken.
    unsigned peek(unsigned n) const { return unsigned(bits >> (64 - n)); }
    void skip(unsigned n) {
        bits <<= n;
        count -= n;
    }
    unsigned take_bit() {
        if (count == 0) fill();
        unsigned v = unsigned(bits >> 63);
        bits <<= 1;
        count--;
        return v;
    }
    // True once a bit past the input's end has been taken.
    bool past_end() const { return at > size && (at - size) * 8 > count; }
};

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
    for (unsigned k = 0; k < LZH_SENTINELS; k++) m->freq[LZH_NODES + k] = 0xFFFF;
    m->parent[LZH_ROOT] = 0;
    m->top_stale = 1;
    std::memset(m->in_top, 0, sizeof m->in_top);
}

void lzh_model_update(LzhModel* m, unsigned symbol) {
    if (m->freq[LZH_ROOT] == MAX_FREQ) rebuild(m);
    count_leaf(m, m->parent[symbol + LZH_NODES]);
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
    LzhModel model;
    lzh_model_start(&model);
    uint8_t window[LZH_WINDOW];
    std::memset(window, LZH_WINDOW_FILL, sizeof window);
    unsigned r = LZH_WINDOW - LZH_MAX_MATCH;
    BitReader bits{in, size};
    // The output grows in steps, each with room for at least one more copy.
    size_t written = 0;
    out->resize(std::min(cap, std::max<size_t>(size * 4, 1u << 16)));
    for (;;) {
        bits.fill();
        // The code's first bits by the table, the rest bit by bit from the node they reach.
        if (model.top_stale) build_top(&model);
        unsigned entry = model.top[bits.peek(LZH_TOP_BITS)];
        bits.skip(entry >> 10);
        unsigned leaf = entry & 0x3FF;
        while (model.child[leaf] < LZH_NODES) leaf = model.child[leaf] + bits.take_bit();
        unsigned symbol = model.child[leaf] - LZH_NODES;
        if (model.freq[LZH_ROOT] == MAX_FREQ) {
            rebuild(&model);
            leaf = model.parent[symbol + LZH_NODES];
        }
        count_leaf(&model, leaf);
        unsigned distance = symbol >= 256 ? decode_distance(&bits) : 0;
        if (bits.past_end()) break;  // the last bits were padding
        unsigned length = symbol < 256 ? 1 : symbol - 256 + LZH_MIN_MATCH;
        if (written + length > cap) {
            out->resize(written);
            *reason = "bigger than " + std::to_string(cap >> 20) + " MB unpacked";
            return 2;
        }
        if (written + length > out->size()) out->resize(std::min(cap, out->size() * 2));
        uint8_t* to = out->data() + written;
        written += length;
        if (symbol < 256) {
            *to = uint8_t(symbol);
            window[r] = uint8_t(symbol);
            r = (r + 1) & (LZH_WINDOW - 1);
            continue;
        }
        unsigned from = (r - distance - 1) & (LZH_WINDOW - 1);
        for (unsigned k = 0; k < length; k++) {
            uint8_t byte = window[(from + k) & (LZH_WINDOW - 1)];
            to[k] = byte;
            window[r] = byte;
            r = (r + 1) & (LZH_WINDOW - 1);
        }
    }
    out->resize(written);
    return 0;
}
