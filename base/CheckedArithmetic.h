// Sums and products of unsigned numbers that report overflow instead of wrapping, and the range check
// that bounds-checked readers build on.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>

template <std::unsigned_integral T>
constexpr std::optional<T> CheckedAdd(T a, T b) {
    T sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
    return sum;
}

template <std::unsigned_integral T>
constexpr std::optional<T> CheckedMultiply(T a, T b) {
    T product = 0;
    if (__builtin_mul_overflow(a, b, &product)) return std::nullopt;
    return product;
}

// True when the count bytes from offset lie wholly inside size bytes.
constexpr bool FitsWithin(uint64_t offset, uint64_t count, uint64_t size) {
    return offset <= size && count <= size - offset;
}
