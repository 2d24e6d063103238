// Two helpers that build lists of strings.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Copies of the first count entries of an array of NUL-terminated strings, in order.
std::vector<std::string> ToStringList(size_t count, const char* const* strings);

// The words of text split at every byte 0x20. Each space ends the current word, which is kept even when
// empty; a non-empty last word is kept. Tabs and line feeds belong to words. "a  b " gives a, "" and b.
std::vector<std::string> SplitAtSpaces(const std::string& text);
