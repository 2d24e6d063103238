/*
 * Builds string lists in a single pass, either by copying an array or by cutting a text at its
 * spaces.
 */
#include "qimo/StringList.h"

std::vector<std::string> ToStringList(size_t count, const char* const* strings) {
    std::vector<std::string> list;
    list.reserve(count);
    for (size_t i = 0; i < count; ++i) list.emplace_back(strings[i]);
    return list;
}

std::vector<std::string> SplitAtSpaces(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ') {
            words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is emptied before the next word.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}
