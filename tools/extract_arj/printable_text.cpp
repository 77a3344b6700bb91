#include "tools/extract_arj/printable_text.h"

#include <cstdio>

std::string printable_text(const char* text) {
    std::string shown;
    for (const char* c = text; *c; c++) {
        unsigned char byte = static_cast<unsigned char>(*c);
        if (byte >= 0x20 && byte != 0x7F && byte != '\\') {
            shown += *c;
            continue;
        }
        char escape[8];
        if (byte == '\\') std::snprintf(escape, sizeof escape, "\\\\");
        else if (byte == '\n') std::snprintf(escape, sizeof escape, "\\n");
        else if (byte == '\r') std::snprintf(escape, sizeof escape, "\\r");
        else if (byte == '\t') std::snprintf(escape, sizeof escape, "\\t");
        else std::snprintf(escape, sizeof escape, "\\x%02X", byte);
        shown += escape;
    }
    return shown;
}
