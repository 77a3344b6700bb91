// Hand-made packed streams for the corners an arj-made archive does not reach: tables
// sent with a count of 0, every distance symbol, codes of up to 16 bits, matches that
// wrap around the window, a block of 65,536 symbols, and method 4's fixed codes. Each
// stream is written by a small encoder here, wrapped in an archive whose entry CRC is
// that of the expected output, and extracted by extract_arj.
#include <gtest/gtest.h>

#include "tests/archive/arj_fixture.h"

using namespace arj_fixture;

namespace {

// A literal (length 0) or a match of length bytes from distance + 1 bytes back.
struct Token {
    uint32_t length;
    uint32_t value;  // the literal byte, or the match's distance value
};
Token literal(uint8_t b) { return {0, b}; }
Token match(uint32_t length, uint32_t distance) { return {length, distance}; }

std::string expand(const std::vector<Token>& tokens) {
    std::string out;
    for (const Token& t : tokens) {
        if (t.length == 0) out += char(t.value);
        for (uint32_t k = 0; k < t.length; k++) out += out[out.size() - t.value - 1];
    }
    return out;
}

// Canonical codes: shorter codes first, codes of one length in symbol order.
std::vector<uint32_t> canonical(const std::vector<int>& lengths) {
    int per_length[18] = {};
    for (int len : lengths) per_length[len]++;
    per_length[0] = 0;
    uint32_t next[18] = {};
    uint32_t code = 0;
    for (int len = 1; len <= 16; len++) {
        code = (code + per_length[len - 1]) << 1;
        next[len] = code;
    }
    std::vector<uint32_t> codes(lengths.size());
    for (size_t s = 0; s < lengths.size(); s++)
        if (lengths[s]) codes[s] = next[lengths[s]]++;
    return codes;
}

// The encoder of methods 1-3 for one block with the given literal/length and
// distance code lengths. The length-code alphabet always uses the same complete
// code: symbols 0-12 of 4 bits, 13-18 of 5 bits.
struct BlockEncoder {
    std::vector<int> symbol_lengths;    // 510
    std::vector<int> distance_lengths;  // 17
    std::vector<uint32_t> symbol_codes, distance_codes, length_codes;
    std::vector<int> length_code_lengths;

    BlockEncoder(std::vector<int> symbols, std::vector<int> distances)
        : symbol_lengths(std::move(symbols)), distance_lengths(std::move(distances)) {
        for (int c = 0; c < 19; c++) length_code_lengths.push_back(c < 13 ? 4 : 5);
        symbol_codes = canonical(symbol_lengths);
        distance_codes = canonical(distance_lengths);
        length_codes = canonical(length_code_lengths);
    }

    static void put_small_length(BitWriter& w, int len) {
        if (len < 7) return w.put(uint32_t(len), 3);
        w.put(7, 3);
        for (int i = 7; i < len; i++) w.put(1, 1);
        if (len < 20) w.put(0, 1);
    }

    void put_length_code(BitWriter& w, int c) const {
        w.put(length_codes[c], length_code_lengths[c]);
    }

    void put_header(BitWriter& w, uint32_t count) const {
        w.put(count & 0xFFFF, 16);
        w.put(19, 5);  // length-code lengths, with the zero run after the third
        for (int c = 0; c < 19; c++) {
            put_small_length(w, length_code_lengths[c]);
            if (c == 2) w.put(0, 2);
        }
        int n = 510;
        while (n > 0 && symbol_lengths[n - 1] == 0) n--;
        w.put(uint32_t(n), 9);
        for (int s = 0; s < n;) {
            if (symbol_lengths[s]) {
                put_length_code(w, symbol_lengths[s] + 2);
                s++;
                continue;
            }
            int run = 0;
            while (s + run < n && symbol_lengths[s + run] == 0) run++;
            if (run >= 20) {
                run = std::min(run, 531);
                put_length_code(w, 2);
                w.put(uint32_t(run - 20), 9);
            } else if (run >= 3) {
                run = std::min(run, 18);
                put_length_code(w, 1);
                w.put(uint32_t(run - 3), 4);
            } else {
                run = 1;
                put_length_code(w, 0);
            }
            s += run;
        }
        w.put(17, 5);
        for (int len : distance_lengths) put_small_length(w, len);
    }

    void put_token(BitWriter& w, const Token& t) const {
        uint32_t s = t.length ? t.length + 253 : t.value;
        w.put(symbol_codes[s], symbol_lengths[s]);
        if (!t.length) return;
        // Distance symbol j: 0 for value 0, else the bit length of the value.
        uint32_t j = 0;
        while (j < 16 && t.value >= (1u << j)) j++;
        w.put(distance_codes[j], distance_lengths[j]);
        if (j > 1) w.put(t.value - (1u << (j - 1)), int(j - 1));
    }
};

// Distance lengths 1, 2, ..., 16, 16: a complete code that uses every distance symbol,
// with codes of up to 16 bits (lengths of 7 and more take the long form).
std::vector<int> every_distance() {
    std::vector<int> d;
    for (int j = 0; j < 16; j++) d.push_back(j + 1);
    d.push_back(16);
    return d;
}

// Literals of 9 bits, matches of length 3 (2 bits), 10 and 256 (3 bits).
std::vector<int> literals_and_three_lengths() {
    std::vector<int> s(510, 0);
    for (int b = 0; b < 256; b++) s[b] = 9;
    s[256] = 2;
    s[263] = 3;
    s[509] = 3;
    return s;
}

std::string pseudo_random_bytes(size_t n) {
    std::string s;
    uint32_t x = 12345;
    for (size_t i = 0; i < n; i++) {
        x = x * 1103515245 + 12345;
        s += char(x >> 16);
    }
    return s;
}

Entry packed_entry(uint8_t method, const std::string& packed, const std::string& output) {
    Entry e;
    e.method = method;
    e.name = "OUT.BIN";
    e.data = packed;
    e.size = uint32_t(output.size());
    e.crc = crc_of(output);
    return e;
}

// Extracts one entry; returns the status and leaves the output in *file.
int extract_entry(const Entry& e, std::string* file, std::string* report = nullptr) {
    std::string dir = make_temp_dir("stream");
    write_file(dir + "/in.arj", archive_of({e}));
    std::filesystem::create_directories(dir + "/c");
    Extraction run = extract(dir + "/in.arj", dir + "/c");
    *file = read_file(dir + "/c/OUT.BIN");
    if (report) *report = run.output;
    return run.status;
}

TEST(Method1Stream, TablesWithCountZeroGiveOneSymbolWithoutBits) {
    BitWriter w;
    w.put(5, 16);                 // five symbols
    w.put(0, 5), w.put(3, 5);     // length codes: only symbol 3
    w.put(0, 9), w.put('A', 9);   // literals and lengths: only 'A'
    w.put(0, 5), w.put(0, 5);     // distances: only 0
    std::string out;
    ASSERT_EQ(extract_entry(packed_entry(1, w.finish(), "AAAAA"), &out), 0);
    EXPECT_EQ(out, "AAAAA");
}

// A symbol count of 0 stands for 65,536; the next block then begins.
TEST(Method1Stream, CountZeroIsAFullBlock) {
    BitWriter w;
    for (uint32_t literal : {'A', 'B'}) {
        w.put(literal == 'A' ? 0 : 3, 16);  // 65,536 symbols, then three
        w.put(0, 5), w.put(0, 5);
        w.put(0, 9), w.put(literal, 9);
        w.put(0, 5), w.put(0, 5);
    }
    std::string expected = std::string(65536, 'A') + "BBB";
    std::string out;
    ASSERT_EQ(extract_entry(packed_entry(1, w.finish(), expected), &out), 0);
    EXPECT_EQ(out, expected);
}

// Every distance symbol 0-15, matches of lengths 3, 10 and 256, a match across the
// end of the window and matches whose source lies before position 0, followed by a
// block whose literal codes are up to 16 bits long.
TEST(Method1Stream, EveryDistanceSymbolAndWrappingMatches) {
    std::vector<Token> tokens;
    for (char c : pseudo_random_bytes(26620)) tokens.push_back(literal(uint8_t(c)));
    tokens.push_back(match(10, 5));       // crosses the end of the window
    tokens.push_back(match(10, 0));       // repeats the preceding byte
    tokens.push_back(match(3, 1));
    for (int j = 2; j <= 15; j++) {
        uint32_t low = 1u << (j - 1);
        uint32_t distance = std::min<uint32_t>(low + (low - 1) / 3, 26623);
        tokens.push_back(match(j % 2 ? 256 : 3, distance));  // sources before position 0
        tokens.push_back(literal(uint8_t(j)));
    }
    tokens.push_back(match(256, 26623));  // the oldest byte of the window

    BlockEncoder first(literals_and_three_lengths(), every_distance());
    // Second block: literals 'a'..'o' of 1..15 bits, 'p' and the match of length 47
    // of 16 bits, so that the literal codes walk the trees below the 12-bit table.
    std::vector<int> deep(510, 0);
    for (int i = 0; i < 15; i++) deep['a' + i] = i + 1;
    deep['p'] = 16;
    deep[47 + 253] = 16;
    BlockEncoder second(deep, every_distance());
    std::vector<Token> tail;
    for (int round = 0; round < 3; round++)
        for (int i = 0; i < 16; i++) tail.push_back(literal(uint8_t('a' + i)));
    tail.push_back(match(47, 15));

    BitWriter w;
    first.put_header(w, uint32_t(tokens.size()));
    for (const Token& t : tokens) first.put_token(w, t);
    second.put_header(w, uint32_t(tail.size()));
    for (const Token& t : tail) second.put_token(w, t);
    tokens.insert(tokens.end(), tail.begin(), tail.end());
    std::string expected = expand(tokens);
    std::string out;
    ASSERT_EQ(extract_entry(packed_entry(1, w.finish(), expected), &out), 0);
    EXPECT_EQ(out.size(), expected.size());
    EXPECT_TRUE(out == expected);
}

// Every literal and every match length: 508 codes of 9 bits and two of 8.
std::vector<int> every_symbol() {
    std::vector<int> s(510, 9);
    s[0] = s[1] = 8;
    return s;
}

// Literals that bring the write position to at in the window.
void literals_up_to(std::vector<Token>& tokens, uint32_t at) {
    std::string filler = pseudo_random_bytes(26624);
    size_t size = expand(tokens).size();
    for (size_t i = 0; (size + i) % 26624 != at; i++)
        tokens.push_back(literal(uint8_t(filler[i % filler.size()])));
}

// The corners of the copies by whole steps: after the window has wrapped, a short
// match (whose step writes past it and puts those bytes back) followed by a match
// that reads exactly those older bytes from 1-15 bytes ahead; sources 14-16 bytes
// behind; lengths of one step, just over one, and several; matches that end one byte
// before the end of the window and exactly at it, and one whose source wraps.
TEST(Method1Stream, MatchesCopiedByStepsAroundTheirEdges) {
    std::vector<Token> tokens;
    literals_up_to(tokens, 26623);
    literals_up_to(tokens, 50);
    for (uint32_t ahead = 1; ahead < 16; ahead++) {
        tokens.push_back(match(3, 100));
        tokens.push_back(match(3 + ahead % 4, 26623 - ahead));
    }
    for (uint32_t distance : {13u, 14u, 15u, 16u})
        for (uint32_t length : {16u, 17u, 33u}) tokens.push_back(match(length, distance));
    literals_up_to(tokens, 26624 - 20);
    tokens.push_back(match(19, 40));  // ends one byte before the end of the window
    tokens.push_back(literal('e'));
    tokens.push_back(literal('f'));
    tokens.push_back(match(20, 30));  // source before position 0
    literals_up_to(tokens, 26624 - 20);
    tokens.push_back(match(20, 40));  // ends exactly at the end of the window
    tokens.push_back(literal('g'));

    BlockEncoder block(every_symbol(), every_distance());
    BitWriter w;
    for (size_t first = 0; first < tokens.size(); first += 60000) {
        size_t end = std::min(tokens.size(), first + 60000);
        block.put_header(w, uint32_t(end - first));
        for (size_t i = first; i < end; i++) block.put_token(w, tokens[i]);
    }
    std::string expected = expand(tokens);
    std::string out;
    ASSERT_EQ(extract_entry(packed_entry(1, w.finish(), expected), &out), 0);
    EXPECT_EQ(out.size(), expected.size());
    EXPECT_TRUE(out == expected);
}

// Distance symbol 16 (32,768 and more) and any value from 26,624 up reach beyond the
// window: the archive is refused.
TEST(Method1Stream, DistancesBeyondTheWindowAreRefused) {
    for (uint32_t distance : {26624u, 32768u, 65535u}) {
        std::vector<Token> tokens = {literal('x'), match(3, distance)};
        BlockEncoder block(literals_and_three_lengths(), every_distance());
        BitWriter w;
        block.put_header(w, 2);
        for (const Token& t : tokens) block.put_token(w, t);
        std::string out, report;
        EXPECT_EQ(extract_entry(packed_entry(1, w.finish(), "xxxx"), &out, &report), 1) << distance;
        EXPECT_NE(report.find("bad distance"), std::string::npos) << report;
    }
}

// Code lengths that do not fill the code space exactly, or fill it more than once
// (which a 16-bit sum would not notice), are refused as a bad table.
TEST(Method1Stream, IncompleteOrOversubscribedCodesAreRefused) {
    std::vector<int> short_of(510, 0);
    short_of['a'] = 1;
    std::vector<int> twice(510, 0);
    for (int b = 0; b < 256; b++) twice[b] = 7;  // 256 x 2^-7 = 2
    for (const std::vector<int>& lengths : {short_of, twice}) {
        BlockEncoder block(lengths, every_distance());
        BitWriter w;
        block.put_header(w, 1);
        w.put(0, 16);
        std::string out, report;
        EXPECT_EQ(extract_entry(packed_entry(1, w.finish(), "a"), &out, &report), 1);
        EXPECT_NE(report.find("bad table"), std::string::npos) << report;
    }
}

// Method 4's fixed codes.
void put_method4(BitWriter& w, const Token& t) {
    if (t.length == 0) {
        w.put(0, 1);
        w.put(t.value, 8);
        return;
    }
    uint32_t v = t.length - 2;
    uint32_t width = 0;
    while (width < 7 && v >= (2u << width) - 1) width++;
    w.put((1u << width) - 1, int(width));
    if (width < 7) w.put(0, 1);
    w.put(v - ((1u << width) - 1), int(width));
    uint32_t d = t.value, dw = 0;
    while (dw < 4 && d >= 512 * ((2u << dw) - 1)) dw++;
    w.put((1u << dw) - 1, int(dw));
    if (dw < 4) w.put(0, 1);
    w.put(d - 512 * ((1u << dw) - 1), int(9 + dw));
}

TEST(Method4Stream, FixedCodes) {
    {
        BitWriter w;
        w.put(0, 1), w.put(0x41, 8);           // the literal 0x41
        w.put(0b10, 2), w.put(0, 1);           // length value 1: a match of 3
        w.put(0, 1), w.put(0, 9);              // distance 0
        w.put(0x7F, 7), w.put(0x7F, 7);        // length value 254: a match of 256
        w.put(0, 1), w.put(0, 9);
        std::string expected(260, 'A');
        std::string out;
        ASSERT_EQ(extract_entry(packed_entry(4, w.finish(), expected), &out), 0);
        EXPECT_EQ(out, expected);
    }
    // Every length range and distance range, the longest distance (15,871) from a
    // position that makes its source wrap past the start of the window.
    std::vector<Token> tokens;
    for (char c : pseudo_random_bytes(26624 + 100)) tokens.push_back(literal(uint8_t(c)));
    tokens.push_back(match(256, 15871));
    for (uint32_t length : {3u, 4u, 5u, 8u, 9u, 16u, 17u, 32u, 33u, 64u, 65u, 128u, 129u, 256u})
        for (uint32_t distance : {0u, 511u, 512u, 1535u, 1536u, 3583u, 3584u, 7679u, 7680u, 15871u})
            tokens.push_back(match(length, distance));
    BitWriter w;
    for (const Token& t : tokens) put_method4(w, t);
    std::string expected = expand(tokens);
    std::string out;
    ASSERT_EQ(extract_entry(packed_entry(4, w.finish(), expected), &out), 0);
    EXPECT_EQ(out.size(), expected.size());
    EXPECT_TRUE(out == expected);
}

// Packed data that runs out before the entry's size is reached ends the extraction as
// truncated, for both decoders, and leaves no file behind: the zero bits that follow the
// data are never taken as data.
TEST(PackedStream, DataThatRunsOutIsATruncatedEntry) {
    BitWriter m4;
    m4.put(0, 1), m4.put('z', 8);  // one literal, then nothing
    BitWriter m1;
    m1.put(5, 16);                 // five symbols of 0 bits: nothing is read after the tables
    m1.put(0, 5), m1.put(3, 5);
    m1.put(0, 9), m1.put('A', 9);
    m1.put(0, 5), m1.put(0, 5);
    m1.put(0, 16);                 // the next block's count, then its tables are missing
    struct Case { uint8_t method; std::string packed, output; };
    const Case cases[] = {
        {4, m4.finish(), "z" + std::string(99, '\0')},
        {1, m1.finish(), "AAAAA" + std::string(100, 'A')},
    };
    for (const Case& c : cases) {
        std::string out, report;
        EXPECT_EQ(extract_entry(packed_entry(c.method, c.packed, c.output), &out, &report), 1)
            << int(c.method) << report;
        EXPECT_NE(report.find("truncated entry"), std::string::npos) << report;
        EXPECT_EQ(out, "") << "the unfinished file was left behind";
    }
}

}  // namespace
