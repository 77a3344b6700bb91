// The key script of headless runs: tokens separated by white space.
//   english                      as the first token only: the installer's texts in
//                                English (as --english)
//   F1..F12 Up Down Left Right Home End PgUp PgDn Ins Del Bksp Enter Esc Tab Space
//                                (names in any case)
//   Shift+KEY Ctrl+KEY Alt+KEY   a key with modifiers (Shift+Tab, Ctrl+x, Alt+F4)
//   x                            one printable character, typed as on a US keyboard
//   "text"                       each character of text; \" and \\ stand for " and \ .
//   wait=N                       N ticks pass before the next token
//   shot=NAME                    NAME.png of the visible screen
//   swap                         the next disk goes into each drive that holds several
//   close                        the window's close request; when the close question
//                                comes, the next token answers it (Enter Quit, Esc Go on)
//   insert=X:PATH                the disks of PATH are added to drive X, the first put in
//                                (as a drop on the window does)
#include "platform/host/headless.h"
#include "platform/host/key_table.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned long MAX_WAIT = 100000000;  // about 2.5 months of ticks

struct Reader {
    const std::string& text;
    size_t pos;
    int line;
};

int is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

int is_printable(char c) { return c > ' ' && c < 0x7F; }

// A shot's name becomes a file name inside the screenshot folder: no folders, no
// hidden or special names.
int is_safe_name(const std::string& name) {
    if (name.empty() || name.size() > 100 || name[0] == '.') return 0;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return 0;
    return 1;
}

int fail(const Reader& in, const std::string& token, const std::string& why, std::string* error) {
    *error = "line " + std::to_string(in.line) + ": " + why + ": " + token;
    return -1;
}

// "text" from the opening quote at in.pos; one key per character.
int read_quoted(Reader* in, std::vector<ScriptItem>* items, std::string* error) {
    size_t start = in->pos++;
    int start_line = in->line;
    while (in->pos < in->text.size() && in->text[in->pos] != '"') {
        char c = in->text[in->pos++];
        if (c == '\\' && in->pos < in->text.size() &&
            (in->text[in->pos] == '"' || in->text[in->pos] == '\\'))
            c = in->text[in->pos++];
        if (c == '\n') ++in->line;
        uint16_t code = pc_key_for_char(c);
        if (c < ' ' || c >= 0x7F || code == 0) {
            Reader at{in->text, 0, in->line};
            return fail(at, std::string(1, c), "no key types this character in quoted text", error);
        }
        items->push_back({SCRIPT_KEY, code, 0, ""});
    }
    if (in->pos >= in->text.size()) {
        Reader at{in->text, 0, start_line};
        return fail(at, in->text.substr(start, 20), "quoted text without its closing quote", error);
    }
    ++in->pos;
    if (in->pos < in->text.size() && !is_space(in->text[in->pos]))
        return fail(*in, in->text.substr(start, in->pos - start + 1), "quoted text must end its token", error);
    return 0;
}

int same_prefix(const std::string& token, size_t pos, const char* prefix, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(token[pos + i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return 0;
    return 1;
}

// A key name with optional Shift+, Ctrl+ and Alt+ prefixes, in any case; 0 when it is no key.
uint16_t named_key_code(const std::string& token) {
    int modifiers = 0;
    size_t pos = 0;
    static const struct { const char* prefix; int bit; } prefixes[] = {
        {"Shift+", KEY_SHIFT}, {"Ctrl+", KEY_CTRL}, {"Alt+", KEY_ALT}};
    for (int matched = 1; matched;) {
        matched = 0;
        for (const auto& p : prefixes) {
            size_t n = std::strlen(p.prefix);
            if (token.size() > pos + n && same_prefix(token, pos, p.prefix, n)) {
                modifiers |= p.bit;
                pos += n;
                matched = 1;
            }
        }
    }
    std::string name = token.substr(pos);
    if (modifiers == 0 && name.size() == 1) return pc_key_for_char(name[0]);
    int32_t key = host_key_named(name.c_str());
    return key ? pc_key_code(key, modifiers) : 0;
}

int parse_word(const Reader& in, const std::string& token, std::vector<ScriptItem>* items, std::string* error) {
    if (token.compare(0, 5, "wait=") == 0) {
        std::string digits = token.substr(5);
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            return fail(in, token, "wait needs a whole number of ticks", error);
        unsigned long ticks = std::strtoul(digits.c_str(), nullptr, 10);
        if (ticks > MAX_WAIT) return fail(in, token, "wait is too long", error);
        items->push_back({SCRIPT_WAIT, 0, static_cast<uint32_t>(ticks), ""});
        return 0;
    }
    if (token.compare(0, 5, "shot=") == 0) {
        std::string name = token.substr(5);
        if (!is_safe_name(name))
            return fail(in, token, "a shot's name may hold only letters, digits, '_', '-' and '.', not first", error);
        items->push_back({SCRIPT_SHOT, 0, 0, name});
        return 0;
    }
    if (token.compare(0, 7, "insert=") == 0) {
        if (token.size() < 10 || !std::isalpha(static_cast<unsigned char>(token[7])) || token[8] != ':')
            return fail(in, token, "insert needs a drive letter and a path: insert=X:PATH", error);
        char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(token[7])));
        items->push_back({SCRIPT_INSERT, static_cast<uint16_t>(letter), 0, token.substr(9)});
        return 0;
    }
    // The language is chosen before anything is drawn, so only at the start.
    if (token == "english") {
        if (!items->empty()) return fail(in, token, "english may only be the script's first token", error);
        items->push_back({SCRIPT_ENGLISH, 0, 0, ""});
        return 0;
    }
    if (token == "swap" || token == "close") {
        items->push_back({token == "swap" ? SCRIPT_SWAP : SCRIPT_CLOSE, 0, 0, ""});
        return 0;
    }
    uint16_t code = named_key_code(token);
    if (code == 0) return fail(in, token, "unknown key", error);
    items->push_back({SCRIPT_KEY, code, 0, ""});
    return 0;
}

}  // namespace

int read_key_script(const std::string& path, std::string* text, std::string* error) {
    FILE* file = fopen(path.c_str(), "rb");
    text->clear();
    if (file != nullptr) {
        char piece[65536];
        size_t got;
        while (text->size() <= KEY_SCRIPT_MAX_BYTES && (got = fread(piece, 1, sizeof piece, file)) > 0)
            text->append(piece, got);
        bool failed = ferror(file) != 0;
        fclose(file);
        if (!failed && text->size() <= KEY_SCRIPT_MAX_BYTES) return 0;
        if (!failed) {
            *error = "key script " + path + ": longer than " + std::to_string(KEY_SCRIPT_MAX_BYTES) +
                     " bytes, the most a key script may hold";
            return -1;
        }
    }
    *error = "cannot read the key script " + path;
    return -1;
}

int parse_key_script(const std::string& text, std::vector<ScriptItem>* items, std::string* error) {
    items->clear();
    Reader in{text, 0, 1};
    while (in.pos < text.size()) {
        char c = text[in.pos];
        if (is_space(c)) {
            if (c == '\n') ++in.line;
            ++in.pos;
            continue;
        }
        if (c == '"') {
            if (read_quoted(&in, items, error)) return -1;
            continue;
        }
        size_t start = in.pos;
        while (in.pos < text.size() && !is_space(text[in.pos])) {
            if (!is_printable(text[in.pos])) {
                return fail(in, text.substr(start, in.pos - start + 1), "a token may hold only printable ASCII",
                            error);
            }
            ++in.pos;
        }
        if (parse_word(in, text.substr(start, in.pos - start), items, error)) return -1;
    }
    return 0;
}
