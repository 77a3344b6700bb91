// The digits are read one by one rather than by strtoull, which takes blanks, a sign and
// trailing text and wraps a negative number round to a large one.
#include "platform/common/command_line/number_text.h"

namespace {

// The value of a digit in the base, or -1.
int digit_value(char c, unsigned base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int parse_number(const char* text, uint64_t low, uint64_t high, unsigned flags, uint64_t* value) {
    unsigned base = 10;
    if ((flags & NUMBER_HEX) && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    if (*text == '\0') return -1;
    uint64_t v = 0;
    for (; *text; ++text) {
        int d = digit_value(*text, base);
        if (d < 0 || v > (UINT64_MAX - uint64_t(d)) / base) return -1;
        v = v * base + uint64_t(d);
    }
    if (v < low || v > high) return -1;
    *value = v;
    return 0;
}
