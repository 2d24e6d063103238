// Base64 coding of byte buffers: the standard alphabet, "=" fill, no line breaks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The 64 characters of the standard alphabet; a character's index is its 6-bit value.
inline constexpr std::string_view Base64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The Base64 text of length bytes at data; 4 * ceil(length / 3) characters.
std::string Base64Encode(const unsigned char* data, uint32_t length);

// The bytes coded by at most length characters of text. Reading stops at the first "=" and at the first
// character outside the alphabet; a trailing group of two or three characters gives one or two bytes, a
// single character gives nothing. A length of 0 or below gives the empty string.
std::string Base64Decode(const char* text, int32_t length);
