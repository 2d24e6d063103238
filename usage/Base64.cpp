/*
 * Converts between bytes and Base64 text in groups of three bytes and four characters. Both
 * directions share Base64Alphabet, from which the decoder builds its reverse table on the first
 * call.
 */
#include "usage/Base64.h"

#include <array>

namespace {

constexpr int kNotInAlphabet = -1;

// The 6-bit value of every byte, or kNotInAlphabet.
const std::array<int, 256>& DecodingTable() {
    static const std::array<int, 256> table = [] {
        std::array<int, 256> values{};
        // Zero would not do as the default, since it is the value of 'A'.
        values.fill(kNotInAlphabet);
        for (size_t i = 0; i < Base64Alphabet.size(); ++i)
            values[static_cast<unsigned char>(Base64Alphabet[i])] = static_cast<int>(i);
        return values;
    }();
    return table;
}

}  // namespace

std::string Base64Encode(const unsigned char* data, uint32_t length) {
    std::string text;
    text.reserve((static_cast<size_t>(length) + 2) / 3 * 4);
    // A short last group is filled up with zero bits: the single byte 0x4D gives the values 19 and
    // 16, so the text is "TQ==".
    for (uint32_t i = 0; i < length; i += 3) {
        const uint32_t left = length - i;
        const unsigned b0 = data[i];
        const unsigned b1 = left > 1 ? data[i + 1] : 0;
        const unsigned b2 = left > 2 ? data[i + 2] : 0;
        text += Base64Alphabet[b0 >> 2];
        text += Base64Alphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
        text += left > 1 ? Base64Alphabet[((b1 & 0x0F) << 2) | (b2 >> 6)] : '=';
        text += left > 2 ? Base64Alphabet[b2 & 0x3F] : '=';
    }
    return text;
}

std::string Base64Decode(const char* text, int32_t length) {
    const std::array<int, 256>& table = DecodingTable();
    std::string bytes;
    uint32_t group = 0;
    int groupCount = 0;
    for (int32_t i = 0; i < length; ++i) {
        const int value = table[static_cast<unsigned char>(text[i])];
        if (value == kNotInAlphabet) break;  // "=" is outside the alphabet too
        group = (group << 6) | static_cast<uint32_t>(value);
        if (++groupCount == 4) {
            bytes += static_cast<char>(group >> 16);
            bytes += static_cast<char>(group >> 8);
            bytes += static_cast<char>(group);
            group = 0;
            groupCount = 0;
        }
    }
    if (groupCount >= 2) {
        // Moves a partial group up to where a full one would sit. "TQ" leaves 19 * 64 + 16 = 1232,
        // which becomes 0x4D0000, so the top byte is 0x4D; the unused low bits are dropped.
        group <<= 6 * (4 - groupCount);
        bytes += static_cast<char>(group >> 16);
        if (groupCount == 3) bytes += static_cast<char>(group >> 8);
    }
    return bytes;
}
