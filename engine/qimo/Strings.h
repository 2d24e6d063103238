// String functions of the Qimo library: case mapping, finding every occurrence of a pattern and
// replacing at found positions.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Qimo {

// Every byte through tolower/toupper of the current C locale.
std::string ToLower(std::string text);
std::string ToUpper(std::string text);

// The ascending start positions of every occurrence of pattern in text, overlapping ones included
// (Knuth-Morris-Pratt). Both are NUL-terminated. An empty pattern or text gives an empty list.
std::vector<size_t> FindAll(const char* pattern, const char* text);

// Where a pattern was found in a text, as FindAll answers it.
struct MatchRecord {
    std::vector<size_t> positions;
    size_t patternLength = 0;
};

// The text with the pattern replaced by replacement at every listed position. The positions must be
// ascending, must not overlap and must lie inside the text; otherwise std::out_of_range is thrown.
std::string ReplaceAt(const std::string& text, const MatchRecord& match, const std::string& replacement);

// The string's NUL-terminated character data.
const char* CStr(const std::string& text);

}  // namespace Qimo
