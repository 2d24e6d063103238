// Unsigned numbers of 0 to 8 bytes in either byte order, read from and written to raw bytes. The callers
// check the bounds; ByteRange and ByteWriter are the checked forms.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ByteOrder { Big, Little };

// The number in the count bytes at bytes.
constexpr uint64_t LoadUInt(const uint8_t* bytes, size_t count, ByteOrder order) {
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = order == ByteOrder::Big ? i : count - 1 - i;
        value = (value << 8) | bytes[at];
    }
    return value;
}

// The low count bytes of value into the count bytes at out; zeros beyond the eighth.
constexpr void StoreUInt(uint8_t* out, uint64_t value, size_t count, ByteOrder order) {
    for (size_t i = 0; i < count; ++i, value >>= 8)
        out[order == ByteOrder::Big ? count - 1 - i : i] = static_cast<uint8_t>(value);
}
