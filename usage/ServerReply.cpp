/*
 * Checks a reply body's encoding and reads the number it starts with, without exceptions or
 * overflow.
 */
#include "usage/ServerReply.h"

#include <limits>

#include "usage/Utf8.h"

namespace {

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::optional<std::string> ReplyText(const std::string& body) {
    if (!IsValidUtf8(body)) return std::nullopt;
    return body;
}

int64_t LeadingInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsWhiteSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const uint64_t limit = negative ? static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1
                                    : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    uint64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        // Tested before multiplying, so nothing wraps: at 922337203685477580 with the positive
        // limit, a digit 7 still fits and an 8 gives the limit, where further digits keep it.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    if (!negative) return static_cast<int64_t>(magnitude);
    // The magnitude 2^63 has no positive int64_t to negate, so it maps straight to the minimum.
    return magnitude == limit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
}
