/*
 * Validates UTF-8 by stripping one well-formed sequence at a time off the front of the view,
 * without decoding code points.
 */
#include "usage/Utf8.h"

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed sequence at the start of bytes, or 0.
size_t SequenceLength(std::string_view bytes) {
    const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Needs non-empty bytes; the loop in IsValidUtf8 ensures that.
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    size_t length;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    // 0xC0 and 0xC1 fall through to 0, as they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) secondMin = 0xA0;  // overlong
        if (lead == 0xED) secondMax = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) secondMin = 0x90;  // overlong
        if (lead == 0xF4) secondMax = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    // The size test must come first: it stops at(1) reading past a truncated sequence. E0 80 80
    // fails here, since 0x80 < 0xA0.
    if (bytes.size() < length || at(1) < secondMin || at(1) > secondMax) return 0;
    for (size_t i = 2; i < length; ++i)
        if (!IsContinuation(at(i))) return 0;
    return length;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    // Empty input is valid.
    while (!bytes.empty()) {
        const size_t length = SequenceLength(bytes);
        if (length == 0) return false;
        bytes.remove_prefix(length);
    }
    return true;
}
