/*
 * Checks how one 12-byte IFD entry is read from a block of Exif bytes, and how entries that do not
 * fit are refused. EntryBlock lays out an entry by hand, Read hands it to ReadIfdEntry, and the
 * tests look at the resulting IfdEntry. Many cases run in both byte orders through a bool
 * parameter that is true for little-endian. A refused entry is recognised by its invalid tag, and
 * the tests also fix which other header fields survive.
 */
#include "exif/IfdEntry.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/ExifBlockBuilder.h"

namespace {

using ormilo::test::ExifBlockBuilder;

// Block position that TIFF offset 0 stands for. An entry at position 6 therefore covers TIFF
// offsets 0 to 11, and the extra bytes after it start at TIFF offset 12, position 18.
constexpr uint32_t kBase = 6;

// A buffer of six filler bytes (where "Exif" 0 0 stands), one entry at offset 6 and then extra bytes.
std::vector<uint8_t> EntryBlock(bool littleEndian, uint16_t tag, uint16_t type, uint32_t count,
                                std::array<uint8_t, 4> valueField, const std::string& extra = "") {
    ExifBlockBuilder order(littleEndian);
    std::vector<uint8_t> block(6, 'x');
    order.Put16(block, tag);
    order.Put16(block, type);
    order.Put32(block, count);
    block.insert(block.end(), valueField.begin(), valueField.end());
    block.insert(block.end(), extra.begin(), extra.end());
    return block;
}

// A value field that holds the offset, in the block's order.
std::array<uint8_t, 4> OffsetField(bool littleEndian, uint32_t offset) {
    std::vector<uint8_t> bytes;
    ExifBlockBuilder(littleEndian).Put32(bytes, offset);
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

// Callers often pass a temporary block that is gone before they examine the entry, so the tests
// rely on the entry keeping its own copy of the values.
IfdEntry Read(const std::vector<uint8_t>& block, bool littleEndian) {
    return ReadIfdEntry(block.data(), 6, littleEndian, kBase, static_cast<uint32_t>(block.size()));
}

class IfdEntryBothOrders : public testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(ByteOrder, IfdEntryBothOrders, testing::Bool(),
                         [](const auto& info) { return info.param ? "Intel" : "Motorola"; });

TEST(ByteReaders, ReadEachWidthInBothOrders) {
    const uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0, 0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(ReadByteLE(bytes), 0x12);
    EXPECT_EQ(ReadByteBE(bytes), 0x12);
    EXPECT_EQ(ReadShortLE(bytes), 0x3412);
    EXPECT_EQ(ReadShortBE(bytes), 0x1234);
    EXPECT_EQ(ReadLongLE(bytes), 0x78563412u);
    EXPECT_EQ(ReadLongBE(bytes), 0x12345678u);
    EXPECT_EQ(ReadRationalLE(bytes).numerator, 0x78563412u);
    EXPECT_EQ(ReadRationalLE(bytes).denominator, 0xf0debc9au);
    EXPECT_EQ(ReadRationalBE(bytes).denominator, 0x9abcdef0u);
    const IfdEntryHeader le = ReadEntryHeader(bytes, true);
    EXPECT_EQ(le.tag, 0x3412);
    EXPECT_EQ(le.type, 0x7856);
    EXPECT_EQ(le.count, 0xf0debc9au);
    EXPECT_EQ(le.valueField, 0x04030201u);
    const IfdEntryHeader be = ReadEntryHeader(bytes, false);
    EXPECT_EQ(be.tag, 0x1234);
    EXPECT_EQ(be.valueField, 0x01020304u);
}

TEST(ByteReaders, ByteOrderNames) {
    EXPECT_STREQ(ByteOrderName(0), "Motorola");
    EXPECT_STREQ(ByteOrderName(1), "Intel");
    EXPECT_EQ(ByteOrderName(2), nullptr);
}

// A refused setType returns false and keeps both the earlier type and its short storage. Float is
// accepted as a type but has no short storage, so mutableShorts turns null after the change.
TEST(IfdEntryType, SettingARefusedTypeChangesNothing) {
    IfdEntry entry;
    EXPECT_EQ(entry.tag(), kInvalidIfdTag);
    EXPECT_EQ(entry.type(), kInvalidIfdType);
    ASSERT_TRUE(entry.setType(kTiffShort));
    EXPECT_FALSE(entry.setType(13));
    EXPECT_EQ(entry.type(), kTiffShort);
    EXPECT_NE(entry.mutableShorts(), nullptr);
    ASSERT_TRUE(entry.setType(kTiffFloat));
    EXPECT_EQ(entry.mutableShorts(), nullptr);
}

TEST_P(IfdEntryBothOrders, EntryEndingAtTheBlockEndIsReadOneByteLaterIsInvalid) {
    const bool le = GetParam();
    const std::vector<uint8_t> block = EntryBlock(le, 271, kTiffShort, 1, {0, 7, 0, 7});
    EXPECT_EQ(Read(block, le).tag(), 271);
    // The entry needs positions 6 to 17, so a size of 18 is just enough and 17 is one too few.
    // Since the header itself does not fit, count and value field are 0 here.
    const IfdEntry cut = ReadIfdEntry(block.data(), 6, le, kBase, static_cast<uint32_t>(block.size() - 1));
    EXPECT_EQ(cut.tag(), kInvalidIfdTag);
    EXPECT_EQ(cut.type(), kInvalidIfdType);
    EXPECT_EQ(cut.count(), 0u);
    EXPECT_EQ(cut.valueField(), 0u);
}

TEST_P(IfdEntryBothOrders, EntryOffsetNearTheTopOfTheRangeIsInvalid) {
    const bool le = GetParam();
    const std::vector<uint8_t> block = EntryBlock(le, 271, kTiffShort, 1, {0, 7, 0, 7});
    // Adding the 12 entry bytes in 32 bits would wrap these offsets to 11, 4 and 0, which are
    // below the limit of 0xFFFFFFFF. The claimed size is far larger than the real block, so the
    // refusal must come before a byte is read.
    for (uint32_t offset : {0xFFFFFFFFu, 0xFFFFFFF8u, 0xFFFFFFF4u})
        EXPECT_EQ(ReadIfdEntry(block.data(), offset, le, kBase, 0xFFFFFFFFu).tag(), kInvalidIfdTag);
}

TEST_P(IfdEntryBothOrders, TypesOutsideOneToTwelveAreInvalidFloatAndDoubleHaveNoValues) {
    const bool le = GetParam();
    // With an unknown type the header is still readable, so count and value field are kept while
    // tag and type become invalid.
    for (uint16_t type : {0, 13, 255, 0xFFFF}) {
        const IfdEntry entry = Read(EntryBlock(le, 270, type, 5, OffsetField(le, 77)), le);
        EXPECT_EQ(entry.tag(), kInvalidIfdTag) << type;
        EXPECT_EQ(entry.type(), kInvalidIfdType) << type;
        EXPECT_EQ(entry.count(), 5u);
        EXPECT_EQ(entry.valueField(), 77u);
    }
    // Float and double entries keep their tag although 1000 values at 0xFFFFFF00 lie far outside
    // the block: no values are loaded for these types, so the range does not make the entry
    // invalid.
    for (uint16_t type : {kTiffFloat, kTiffDouble}) {
        const IfdEntry entry = Read(EntryBlock(le, 270, type, 1000, OffsetField(le, 0xFFFFFF00)), le);
        EXPECT_EQ(entry.tag(), 270);
        EXPECT_EQ(entry.type(), type);
        EXPECT_TRUE(entry.bytes().empty() && entry.string().empty() && entry.rationals().empty());
    }
}

struct TextCase {
    const char* name;
    uint16_t type;
    uint32_t count;
    bool atOffset;  // the bytes stand after the entry, else in the value field
    std::string stored;
    std::string expected;
};

class TextValues : public testing::TestWithParam<std::tuple<bool, TextCase>> {};

TEST_P(TextValues, DropOneTrailingZero) {
    const auto& [le, c] = GetParam();
    const std::array<uint8_t, 4> field =
        c.atOffset ? OffsetField(le, 12)
                   : std::array<uint8_t, 4>{uint8_t(c.stored[0]), uint8_t(c.stored[1]), uint8_t(c.stored[2]),
                                            uint8_t(c.stored[3])};
    const IfdEntry entry = Read(EntryBlock(le, 270, c.type, c.count, field, c.atOffset ? c.stored : ""), le);
    EXPECT_EQ(entry.tag(), 270);
    EXPECT_EQ(entry.string(), c.expected);
}

// Six cases in two byte orders make twelve tests. Just one trailing zero goes: AB\0\0 becomes
// AB\0, while 0232 has none and keeps its four characters. AsciiEmpty has a count of 0, so the z
// bytes in its value field must be ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextValues,
    testing::Combine(
        testing::Bool(),
        testing::Values(TextCase{"AsciiAtOffset", 2, 6, true, std::string("ABCDE\0", 6), "ABCDE"},
                        TextCase{"AsciiInline", 2, 4, false, std::string("AB\0\0", 4),
                                 std::string("AB\0", 3)},
                        TextCase{"AsciiEmpty", 2, 0, false, std::string(4, 'z'), ""},
                        TextCase{"Undefined", 7, 4, false, "0232", "0232"},
                        TextCase{"UndefinedZeroEnd", 7, 4, false, std::string("\1\2\3\0", 4), "\1\2\3"},
                        TextCase{"UndefinedShort", 7, 2, false, "ab\0\0", "ab"})),
    [](const auto& info) {
        return std::string(std::get<1>(info.param).name) + (std::get<0>(info.param) ? "Intel" : "Motorola");
    });

TEST(IfdEntryValues, ShortsInTheValueFieldInEitherOrder) {
    // Two shorts fill the four bytes and are read two bytes at a time from the left. Taken as one
    // number, the field would be 0x00010002 here but 0x00020001 in the little-endian case, with
    // the values in swapped places.
    const IfdEntry be = Read(EntryBlock(false, 530, kTiffShort, 2, {0, 1, 0, 2}), false);
    EXPECT_EQ(be.shorts(), (std::vector<uint16_t>{1, 2}));
    const IfdEntry le = Read(EntryBlock(true, 530, kTiffShort, 2, {1, 0, 2, 0}), true);
    EXPECT_EQ(le.shorts(), (std::vector<uint16_t>{1, 2}));
}

TEST_P(IfdEntryBothOrders, LongsRationalsAndBytesInlineOrAtTheOffset) {
    const bool le = GetParam();
    ExifBlockBuilder order(le);
    std::vector<uint8_t> words;
    for (uint32_t w : {72000u, 1000u, 0xFFFFFFFFu, 3u}) order.Put32(words, w);
    const std::string atOffset(words.begin(), words.end());

    // One long fits in the value field, so 4032 is the value itself; two longs need 8 bytes and
    // the same field becomes an offset.
    const IfdEntry oneLong = Read(EntryBlock(le, 40962, kTiffLong, 1, OffsetField(le, 4032)), le);
    EXPECT_EQ(oneLong.longs(), (std::vector<uint32_t>{4032}));
    const IfdEntry twoLongs = Read(EntryBlock(le, 40962, kTiffLong, 2, OffsetField(le, 12), atOffset), le);
    EXPECT_EQ(twoLongs.longs(), (std::vector<uint32_t>{72000, 1000}));

    const IfdEntry rational = Read(EntryBlock(le, 282, kTiffRational, 2, OffsetField(le, 12), atOffset), le);
    ASSERT_EQ(rational.rationals().size(), 2u);
    EXPECT_EQ(rational.rationals()[0].numerator, 72000u);
    EXPECT_EQ(rational.rationals()[0].denominator, 1000u);
    EXPECT_EQ(rational.rationals()[1].numerator, 0xFFFFFFFFu);
    EXPECT_EQ(rational.rationals()[1].denominator, 3u);
    // With a count of 0 there is nothing to read, so the impossible offset does not matter and the
    // tag stays valid.
    const IfdEntry noRational = Read(EntryBlock(le, 282, kTiffSRational, 0, OffsetField(le, 0xFFFFFFF0)), le);
    EXPECT_EQ(noRational.tag(), 282);
    EXPECT_TRUE(noRational.rationals().empty());

    const IfdEntry bytes = Read(EntryBlock(le, 0, kTiffByte, 3, {2, 2, 0, 9}), le);
    EXPECT_EQ(bytes.bytes(), (std::vector<uint8_t>{2, 2, 0}));
    const IfdEntry signedShorts = Read(EntryBlock(le, 7, kTiffSShort, 3, OffsetField(le, 12), atOffset), le);
    EXPECT_EQ(signedShorts.shorts().size(), 3u);
}

TEST_P(IfdEntryBothOrders, ValuesEndingAtTheBlockEndAreReadOneByteFurtherIsInvalid) {
    const bool le = GetParam();
    const std::string values = "2023:01:02 03:04:05";  // 19 bytes after the entry, at TIFF offset 12
    const std::vector<uint8_t> block = EntryBlock(le, 306, kTiffAscii, 19, OffsetField(le, 12), values);
    EXPECT_EQ(Read(block, le).string(), values);
    // A count of 19 ends at 6 + 12 + 19 = 37, the block size; 20 would end at 38. Type, count and
    // value field survive this refusal, unlike those of an entry whose header is cut off.
    const IfdEntry past = Read(EntryBlock(le, 306, kTiffAscii, 20, OffsetField(le, 12), values), le);
    EXPECT_EQ(past.tag(), kInvalidIfdTag);
    EXPECT_EQ(past.type(), kTiffAscii);
    EXPECT_EQ(past.count(), 20u);
    EXPECT_EQ(past.valueField(), 12u);
    EXPECT_TRUE(past.string().empty());
}

TEST_P(IfdEntryBothOrders, HugeCountsAndOffsetsNearTheTopNeverWrapAround) {
    const bool le = GetParam();
    struct Case {
        uint16_t type;
        uint32_t count;
        uint32_t offset;
    };
    // In 32-bit arithmetic each of these would seem to end inside the 28-byte block. The first
    // needs 0xFFFFFFFF * 2 bytes, cut to 0xFFFFFFFE, and adding position 6 gives 4; the third
    // needs 0x20000000 * 8 bytes, cut to 0. The fourth starts at 0xFFFFFFFA + 6, which becomes 0.
    for (const Case& c : {Case{kTiffShort, 0xFFFFFFFFu, 0}, Case{kTiffLong, 0xFFFFFFFFu, 12},
                          Case{kTiffRational, 0x20000000u, 0}, Case{kTiffAscii, 8, 0xFFFFFFFAu},
                          Case{kTiffRational, 1, 0xFFFFFFFFu}, Case{kTiffUndefined, 0xFFFFFFFFu, 1}}) {
        const IfdEntry entry =
            Read(EntryBlock(le, 37500, c.type, c.count, OffsetField(le, c.offset), "0123456789"), le);
        EXPECT_EQ(entry.tag(), kInvalidIfdTag) << c.type << " " << c.count << " " << c.offset;
        EXPECT_TRUE(entry.shorts().empty() && entry.longs().empty() && entry.rationals().empty() &&
                    entry.string().empty());
    }
}

}  // namespace
