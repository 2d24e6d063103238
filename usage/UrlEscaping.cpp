/*
 * Percent-escapes text byte by byte in one shared loop, where a predicate passed by the caller
 * decides which bytes stay.
 */
#include "usage/UrlEscaping.h"

namespace {

bool IsOneOf(unsigned char byte, std::string_view set) {
    return set.find(static_cast<char>(byte)) != set.npos;
}

bool IsUnreserved(unsigned char byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           IsOneOf(byte, "-._~");
}

bool IsUnreservedOrReserved(unsigned char byte) {
    return IsUnreserved(byte) || IsOneOf(byte, ":/?#[]@!$&'()*+,;=");
}

std::string Escape(std::string_view text, bool (*keep)(unsigned char)) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Unsigned, so that a byte from 0x80 up gives a table index of 0 to 15: 0xE9 becomes
        // "%E9".
        const auto byte = static_cast<unsigned char>(c);
        if (keep(byte)) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kHexDigits[byte >> 4];
            escaped += kHexDigits[byte & 0x0F];
        }
    }
    return escaped;
}

}  // namespace

// To be applied once: "%" is not kept, so "%20" would become "%2520".
std::string EscapeUrl(std::string_view text) { return Escape(text, IsUnreservedOrReserved); }

std::string EscapeQueryValue(std::string_view text) { return Escape(text, IsUnreserved); }
