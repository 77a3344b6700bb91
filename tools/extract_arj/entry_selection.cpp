/*
 * Decides for each stored path whether the run reads that entry, and remembers which chosen
 * patterns have matched something. select_entries must come first; entry_chosen then marks
 * patterns as it is asked, and unmatched_patterns reports those still unmarked. The marks last
 * until the next select_entries, so they add up over several passes through the same input.
 */
#include "tools/extract_arj/entry_selection.h"

#include <cctype>

struct Pattern {
    std::string given;
    std::string text;  // '\' taken as '/', as DOS users write paths
    bool has_folder;   // holds a '/': matched against the whole path only
    bool used;
};
static std::vector<Pattern> chosen_patterns, excluded_patterns;

static Pattern pattern_of(const std::string& given) {
    std::string text = given;
    for (char& c : text)
        if (c == '\\') c = '/';
    return {given, text, text.find('/') != std::string::npos, false};
}

void select_entries(const std::vector<std::string>& chosen, const std::vector<std::string>& excluded) {
    chosen_patterns.clear();
    excluded_patterns.clear();
    for (const std::string& p : chosen) chosen_patterns.push_back(pattern_of(p));
    for (const std::string& p : excluded) excluded_patterns.push_back(pattern_of(p));
}

static bool same_letter(char a, char b) {
    // The cast matters: tolower is undefined for negative values, which a plain char above 127 can
    // have.
    return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b));
}

// The usual wildcard match, with the last '*' seen as the place to try again from.
static bool wildcard_match(const std::string& pattern, const std::string& text) {
    size_t p = 0, t = 0, star = std::string::npos, star_text = 0;
    while (t < text.size()) {
        // A '*' in the pattern is kept from matching as a letter, even where the text holds a '*'
        // itself.
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && same_letter(pattern[p], text[t])))) {
            p++;
            t++;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_text = t;
        } else if (star != std::string::npos) {
            // The last '*' takes one more character and the rest is tried again: for "*.txt" and
            // "a.b.txt" the first dot fails at 'b', the second one fits.
            p = star + 1;
            t = ++star_text;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') p++;
    return p == pattern.size();
}

static bool matches(const Pattern& pattern, const std::string& path) {
    if (wildcard_match(pattern.text, path)) return true;
    size_t slash = path.rfind('/');
    return !pattern.has_folder && slash != std::string::npos &&
           wildcard_match(pattern.text, path.substr(slash + 1));
}

bool entry_chosen(const std::string& path) {
    // Exclusions go first, so a chosen pattern whose entries are all excluded stays unused and is
    // reported as unmatched.
    for (const Pattern& p : excluded_patterns)
        if (matches(p, path)) return false;
    if (chosen_patterns.empty()) return true;
    bool chosen = false;
    // No early exit: a later pattern that matches the same entry must be marked too.
    for (Pattern& p : chosen_patterns)
        if (matches(p, path)) chosen = p.used = true;
    return chosen;
}

std::vector<std::string> unmatched_patterns() {
    std::vector<std::string> left;
    for (const Pattern& p : chosen_patterns)
        if (!p.used) left.push_back(p.given);
    return left;
}

