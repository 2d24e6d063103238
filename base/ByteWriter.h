// Builds a byte buffer: numbers in the writer's byte order (big-endian unless told), bytes and text as they
// are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/ByteOrder.h"

class ByteWriter {
  public:
    explicit ByteWriter(ByteOrder order = ByteOrder::Big) : order_(order) {}

    // value in byteCount bytes: its low ones, zeros beyond the eighth.
    ByteWriter& UInt(uint64_t value, size_t byteCount) {
        const size_t at = bytes_.size();
        bytes_.insert(bytes_.end(), byteCount, 0);
        StoreUInt(bytes_.data() + at, value, byteCount, order_);
        return *this;
    }
    ByteWriter& UInt8(uint8_t value) { return UInt(value, 1); }
    ByteWriter& UInt16(uint16_t value) { return UInt(value, 2); }
    ByteWriter& UInt32(uint32_t value) { return UInt(value, 4); }
    ByteWriter& UInt64(uint64_t value) { return UInt(value, 8); }

    ByteWriter& Append(std::span<const uint8_t> bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    ByteWriter& Text(std::string_view text) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }

    // Overwrites byteCount bytes at offset with value, as a size field is filled in once its box is written.
    void PatchUInt(size_t offset, uint64_t value, size_t byteCount) {
        StoreUInt(bytes_.data() + offset, value, byteCount, order_);
    }

    size_t Size() const { return bytes_.size(); }
    const std::vector<uint8_t>& Written() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

  private:
    ByteOrder order_;
    std::vector<uint8_t> bytes_;
};
