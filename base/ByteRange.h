// A bounds-checked reader over a part of one byte buffer, reading numbers in its byte order (big-endian
// unless told). Every read is checked against the range's end first and throws ByteRangeError instead of
// reading past it. Offsets are counted from the start of the whole buffer, so that a position found by
// reading can be used to patch the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "base/ByteOrder.h"

// Thrown when bytes are read past the end of their range, or when a reader finds them malformed.
class ByteRangeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ByteRange {
  public:
    ByteRange() = default;
    explicit ByteRange(std::span<const uint8_t> buffer, ByteOrder order = ByteOrder::Big)
        : buffer_(buffer), position_(0), end_(buffer.size()), order_(order) {}

    // Position of the next byte to read, from the start of the whole buffer.
    size_t Offset() const { return position_; }
    size_t Remaining() const { return end_ - position_; }
    bool Empty() const { return position_ == end_; }

    uint8_t ReadUInt8() { return static_cast<uint8_t>(ReadUInt(1)); }
    uint16_t ReadUInt16() { return static_cast<uint16_t>(ReadUInt(2)); }
    uint32_t ReadUInt24() { return static_cast<uint32_t>(ReadUInt(3)); }
    uint32_t ReadUInt32() { return static_cast<uint32_t>(ReadUInt(4)); }
    uint64_t ReadUInt64() { return ReadUInt(8); }

    // An unsigned number of 0 to 8 bytes (0 bytes read as 0).
    uint64_t ReadUInt(size_t byteCount) {
        if (byteCount > 8) throw ByteRangeError("integer field wider than 8 bytes");
        Require(byteCount);
        const uint64_t value = LoadUInt(buffer_.data() + position_, byteCount, order_);
        position_ += byteCount;
        return value;
    }

    // Four bytes as a four-character code, kept byte for byte.
    std::string ReadFourCC() {
        const std::span<const uint8_t> bytes = ReadBytes(4);
        return std::string(bytes.begin(), bytes.end());
    }

    std::span<const uint8_t> ReadBytes(size_t count) {
        Require(count);
        const std::span<const uint8_t> bytes = buffer_.subspan(position_, count);
        position_ += count;
        return bytes;
    }

    // The next count bytes as a range of their own; this range moves past them.
    ByteRange ReadRange(size_t count) {
        Require(count);
        ByteRange part(buffer_, position_, position_ + count, order_);
        position_ += count;
        return part;
    }

    void Skip(size_t count) {
        Require(count);
        position_ += count;
    }

  private:
    ByteRange(std::span<const uint8_t> buffer, size_t position, size_t end, ByteOrder order)
        : buffer_(buffer), position_(position), end_(end), order_(order) {}

    void Require(size_t count) const {
        if (count > Remaining()) throw ByteRangeError("read past the end of a box or of the file");
    }

    std::span<const uint8_t> buffer_;
    size_t position_ = 0;
    size_t end_ = 0;
    ByteOrder order_ = ByteOrder::Big;
};
