// The byte order primitives, the writer, the reader's little-endian form and the checked arithmetic.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "base/ByteOrder.h"
#include "base/ByteRange.h"
#include "base/ByteWriter.h"
#include "base/CheckedArithmetic.h"

// The eight source bytes are also the expected result of each store, so every row is checked in
// both directions. Three bytes 01 02 03 load as 0x010203 in big order and 0x030201 in little, and
// a count of 0 loads as 0.
TEST(ByteOrder, LoadsAndStoresEveryWidthInBothOrders) {
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    const struct {
        size_t count;
        uint64_t big;
        uint64_t little;
    } cases[] = {
        {0, 0, 0},
        {1, 0x01, 0x01},
        {2, 0x0102, 0x0201},
        {3, 0x010203, 0x030201},
        {4, 0x01020304, 0x04030201},
        {8, 0x0102030405060708, 0x0807060504030201},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoadUInt(bytes, c.count, ByteOrder::Big), c.big) << c.count;
        EXPECT_EQ(LoadUInt(bytes, c.count, ByteOrder::Little), c.little) << c.count;
        for (ByteOrder order : {ByteOrder::Big, ByteOrder::Little}) {
            uint8_t stored[8] = {};
            StoreUInt(stored, order == ByteOrder::Big ? c.big : c.little, c.count, order);
            // Only the first count bytes are compared; the rest of the buffer is not checked.
            EXPECT_EQ(std::vector<uint8_t>(stored, stored + c.count),
                      std::vector<uint8_t>(bytes, bytes + c.count))
                << c.count;
        }
    }
}

TEST(ByteWriter, WritesInItsOrderAndPatchesSizes) {
    const uint8_t tail[] = {9};
    ByteWriter big;
    big.UInt32(0).Text("free").UInt16(0x0102).UInt(0x030405, 3).Append(tail);
    // The size is known only after the content: 4 + 4 + 2 + 3 + 1 = 14, written over the four
    // placeholder bytes at offset 0.
    big.PatchUInt(0, big.Size(), 4);
    EXPECT_EQ(big.Written(), (std::vector<uint8_t>{0, 0, 0, 14, 'f', 'r', 'e', 'e', 1, 2, 3, 4, 5, 9}));
    ByteWriter little(ByteOrder::Little);
    little.UInt16(0x0102).UInt32(0x03040506).UInt8(7);
    EXPECT_EQ(little.Take(), (std::vector<uint8_t>{2, 1, 6, 5, 4, 3, 7}));
    // A field wider than a 64-bit value is filled with leading zeros.
    EXPECT_EQ(ByteWriter().UInt(0x0102, 10).Take(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 2}));
}

TEST(ByteRange, ReadsLittleEndianNumbersAndKeepsTheOrderInItsParts) {
    const std::vector<uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    ByteRange range(bytes, ByteOrder::Little);
    EXPECT_EQ(range.ReadUInt16(), 0x0201);
    // The part starts after the two bytes already read and holds 03 04 05 06. One four-byte read
    // uses it up, so the next read must throw.
    ByteRange part = range.ReadRange(4);
    EXPECT_EQ(part.ReadUInt32(), 0x06050403u);
    EXPECT_THROW(part.ReadUInt8(), ByteRangeError);
}

TEST(CheckedArithmetic, ReportsOverflowInsteadOfWrapping) {
    constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();
    EXPECT_EQ(CheckedAdd<uint32_t>(kMax - 1, 1), kMax);
    EXPECT_EQ(CheckedAdd<uint32_t>(kMax, 1), std::nullopt);
    // 2^63 still fits in 64 bits; the next product, 2^64, is one more than the type can hold.
    EXPECT_EQ(CheckedMultiply<uint64_t>(uint64_t{1} << 32, uint64_t{1} << 31), uint64_t{1} << 63);
    EXPECT_EQ(CheckedMultiply<uint64_t>(uint64_t{1} << 32, uint64_t{1} << 32), std::nullopt);
    EXPECT_TRUE(FitsWithin(6, 4, 10));
    EXPECT_FALSE(FitsWithin(7, 4, 10));
    EXPECT_FALSE(FitsWithin(11, 0, 10));
    // A plain 64-bit sum would wrap to 1 here and seem to be within 10.
    EXPECT_FALSE(FitsWithin(2, std::numeric_limits<uint64_t>::max(), 10)) << "no wrap-around";
}
