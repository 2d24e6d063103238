/*
 * Maps case, searches and replaces over plain byte strings, keeping no state between calls. The
 * positions FindAll answers go with the pattern's length into a MatchRecord, which ReplaceAt
 * checks completely before it copies anything.
 */
#include "qimo/Strings.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

namespace Qimo {
namespace {

// prefix[i]: the length of the longest proper prefix of pattern[0..i] that is also its suffix.
void FillPrefixTable(const char* pattern, size_t length, size_t* prefix) {
    prefix[0] = 0;
    size_t k = 0;
    size_t i = 1;
    while (i < length) {
        if (pattern[i] == pattern[k]) {
            prefix[i++] = ++k;
        } else if (k > 0) {
            // Falls back to the next shorter prefix and compares the same i again; only a match or
            // k at 0 moves i on.
            k = prefix[k - 1];
        } else {
            prefix[i++] = 0;
        }
    }
}

void RequireValidMatches(const std::string& text, const MatchRecord& match) {
    size_t earliest = 0;
    for (size_t position : match.positions) {
        // The order matters: position is known to be at most text.size() before the unsigned
        // subtraction, which would otherwise wrap to a huge number.
        if (position < earliest || position > text.size() || match.patternLength > text.size() - position)
            throw std::out_of_range("Qimo::ReplaceAt: match positions outside the text or overlapping");
        earliest = position + match.patternLength;
    }
}

}  // namespace

std::string ToLower(std::string text) {
    // tolower is undefined for negative values other than EOF, hence the cast for bytes above 127.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string ToUpper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::vector<size_t> FindAll(const char* pattern, const char* text) {
    std::vector<size_t> found;
    const size_t m = std::strlen(pattern);
    const size_t n = std::strlen(text);
    if (m == 0) return found;
    std::unique_ptr<size_t[]> prefix(new (std::nothrow) size_t[m]);
    if (!prefix) return found;
    FillPrefixTable(pattern, m, prefix.get());

    size_t j = 0;
    size_t i = 0;
    while (i < n) {
        if (pattern[j] == text[i]) {
            ++j;
            ++i;
        }
        // With "aa" in "aaaa", j drops from 2 to prefix[1] = 1 after each hit, which gives 0, 1
        // and 2.
        if (j == m) {
            found.push_back(i - m);
            j = prefix[m - 1];
        } else if (pattern[j] != text[i]) {
            if (j > 0) {
                j = prefix[j - 1];
            } else {
                ++i;
            }
        }
    }
    return found;
}

std::string ReplaceAt(const std::string& text, const MatchRecord& match, const std::string& replacement) {
    if (match.positions.empty() || text.empty()) return text;
    RequireValidMatches(text, match);
    std::string result;
    // The check above keeps this from wrapping: 10 bytes with two matches of 3 replaced by 1 byte
    // reserve 10 - 6 + 2 = 6.
    result.reserve(text.size() - match.positions.size() * match.patternLength +
                   match.positions.size() * replacement.size());
    size_t index = 0;
    for (size_t position : match.positions) {
        result.append(text, index, position - index);
        result += replacement;
        index = position + match.patternLength;
    }
    result.append(text, index, std::string::npos);
    return result;
}

const char* CStr(const std::string& text) { return text.c_str(); }

}  // namespace Qimo
