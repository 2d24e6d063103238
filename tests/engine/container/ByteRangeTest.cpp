// The bounds-checked byte range and the box header reader.
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "common/BoxBytes.h"
#include "base/ByteRange.h"
#include "container/IsoBox.h"

using namespace boxbytes;

TEST(ByteRangeTest, ReadsBigEndianNumbers) {
    // The numbered reads use 1 + 2 + 3 + 4 + 8 = 18 of the 24 bytes, and the four-character code
    // takes 4 more, which leaves 2.
    const Bytes bytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
                         0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0xFF, 0xFE, 0xFD, 0xFC, 0xFB, 0xFA};
    ByteRange range{std::span<const uint8_t>(bytes)};
    EXPECT_EQ(range.ReadUInt8(), 0x01);
    EXPECT_EQ(range.ReadUInt16(), 0x0203);
    EXPECT_EQ(range.ReadUInt24(), 0x040506u);
    EXPECT_EQ(range.ReadUInt32(), 0x0708090Au);
    EXPECT_EQ(range.ReadUInt64(), 0x0B0C0D0E0F101112u);
    // A width of 0 gives 0 and consumes nothing, which the offset on the next line confirms.
    EXPECT_EQ(range.ReadUInt(0), 0u);
    EXPECT_EQ(range.Offset(), 18u);
    EXPECT_EQ(range.ReadFourCC(), "\xFF\xFE\xFD\xFC");
    EXPECT_EQ(range.Remaining(), 2u);
    // Nine bytes neither fit a 64-bit number nor remain in the range.
    EXPECT_THROW(range.ReadUInt(9), ContainerError);
}

TEST(ByteRangeTest, RefusesEveryReadPastItsEnd) {
    const Bytes bytes = {1, 2, 3};
    ByteRange range{std::span<const uint8_t>(bytes)};
    range.Skip(1);
    EXPECT_THROW(range.ReadUInt32(), ContainerError);
    EXPECT_THROW(range.ReadBytes(3), ContainerError);
    // With the offset at 1, adding the largest size_t wraps round to 0, so a bounds check on that
    // sum would let the read pass; the length has to be compared with what remains.
    EXPECT_THROW(range.ReadRange(std::numeric_limits<size_t>::max()), ContainerError);
    EXPECT_THROW(range.Skip(3), ContainerError);
    EXPECT_EQ(range.Offset(), 1u) << "a refused read consumes nothing";
    // The two bytes left are still readable after four refusals, and reading them reaches the end
    // exactly.
    EXPECT_EQ(range.ReadUInt16(), 0x0203);
    EXPECT_TRUE(range.Empty());
    EXPECT_THROW(range.ReadUInt8(), ContainerError);
    EXPECT_THROW(ByteRange().ReadUInt8(), ContainerError);
}

TEST(ByteRangeTest, SubRangesKeepWholeBufferOffsetsAndTheirOwnEnd) {
    const Bytes bytes = {0, 1, 2, 3, 4, 5};
    ByteRange range{std::span<const uint8_t>(bytes)};
    range.Skip(1);
    // The sub-range covers bytes 1 to 3 and the parent moves past them to 4. Offsets in the part
    // still count from the start of the whole buffer, so it begins at 1, not 0.
    ByteRange part = range.ReadRange(3);
    EXPECT_EQ(range.Offset(), 4u);
    EXPECT_EQ(part.Offset(), 1u);
    EXPECT_EQ(part.ReadUInt16(), 0x0102);
    // One byte is left in the part although the buffer goes on with 4 and 5. The refusal leaves
    // that byte in place for the next read.
    EXPECT_THROW(part.ReadUInt16(), ContainerError) << "the sub-range ends before the buffer does";
    EXPECT_EQ(part.ReadUInt8(), 3);
}

namespace {

// One box as raw bytes with the expected result. The size includes the header, and the last three
// fields are not looked at when valid is false.
struct BoxCase {
    const char* name;
    Bytes bytes;
    bool valid;
    std::string type;
    size_t headerSize;
    size_t size;
};

}  // namespace

TEST(IsoBoxTest, HeaderForms) {
    const Bytes payload = {0xAA, 0xBB};
    // Sizes count header and payload: 4 + 4 + 2 = 10 for the short form, 8 + 8 + 2 = 18 with the
    // 64-bit field and 8 + 16 + 2 = 26 with the uuid type. The refused forms differ from these by
    // a size below the header, a size beyond the bytes present or a header that is cut off.
    const BoxCase cases[] = {
        {"32-bit size", Join({UInt(10, 4), Text("free"), payload}), true, "free", 8, 10},
        {"64-bit size", Join({UInt(1, 4), Text("mdat"), UInt(18, 8), payload}), true, "mdat", 16, 18},
        {"size 0 runs to the end", Join({UInt(0, 4), Text("mdat"), payload}), true, "mdat", 8, 10},
        {"uuid extended type", Join({UInt(26, 4), Text("uuid"), Bytes(16, 7), payload}), true, "uuid", 24,
         26},
        {"header only", Join({UInt(8, 4), Text("free")}), true, "free", 8, 8},
        {"size 1 without its 64-bit field", Join({UInt(1, 4), Text("mdat"), payload}), false, "", 0, 0},
        {"size smaller than the header", Join({UInt(4, 4), Text("free"), payload}), false, "", 0, 0},
        {"size 7", Join({UInt(7, 4), Text("free"), payload}), false, "", 0, 0},
        {"64-bit size smaller than its header", Join({UInt(1, 4), Text("mdat"), UInt(12, 8)}), false, "", 0,
         0},
        {"64-bit size past the end", Join({UInt(1, 4), Text("mdat"), UInt(19, 8), payload}), false, "", 0, 0},
        {"64-bit size 2^64-1", Join({UInt(1, 4), Text("mdat"), UInt(UINT64_MAX, 8)}), false, "", 0, 0},
        {"32-bit size 2^32-1", Join({UInt(UINT32_MAX, 4), Text("mdat"), payload}), false, "", 0, 0},
        {"size past the end", Join({UInt(11, 4), Text("free"), payload}), false, "", 0, 0},
        {"cut-off header", Join({UInt(8, 4), Text("fr")}), false, "", 0, 0},
        {"uuid without its extended type", Join({UInt(12, 4), Text("uuid"), UInt(0, 4)}), false, "", 0, 0},
        {"nothing", {}, false, "", 0, 0},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        ByteRange range{std::span<const uint8_t>(c.bytes)};
        if (!c.valid) {
            EXPECT_THROW(ReadIsoBox(range), ContainerError);
            continue;
        }
        const IsoBox box = ReadIsoBox(range);
        EXPECT_EQ(box.type, c.type);
        EXPECT_EQ(box.offset, 0u);
        EXPECT_EQ(box.size, c.size);
        // The content keeps offsets of the whole buffer and the box starts at 0, so its offset
        // equals the header length.
        EXPECT_EQ(box.content.Offset(), c.headerSize);
        EXPECT_EQ(box.content.Remaining(), c.size - c.headerSize);
        // Each valid buffer holds exactly one box, so reading it must move the range past the
        // payload too, not just past the header.
        EXPECT_TRUE(range.Empty());
    }
}

TEST(IsoBoxTest, SizeZeroRunsToTheEndOfTheEnclosingRangeOnly) {
    // The free box has size 0 and takes 4 + 4 + 3 = 11 bytes inside meta. Were it to run to the
    // end of the file instead, it would swallow the mdat box that follows.
    const Bytes bytes = Join({Box("meta", Join({UInt(0, 4), Text("free"), UInt(0, 3)})), Box("mdat", {})});
    ByteRange file{std::span<const uint8_t>(bytes)};
    IsoBox meta = ReadIsoBox(file);
    const IsoBox free = ReadIsoBox(meta.content);
    EXPECT_EQ(free.offset, 8u);
    EXPECT_EQ(free.size, 11u);
    // Reading inside meta's content does not move the outer range, which already stands behind
    // meta.
    EXPECT_EQ(ReadIsoBox(file).type, "mdat");
}

TEST(IsoBoxTest, FullBoxHeader) {
    // The first byte is the version and the other three are the flags as one big-endian number,
    // 0x000103. A fourth byte is required, so three are refused.
    const Bytes bytes = {0x02, 0x00, 0x01, 0x03};
    ByteRange range{std::span<const uint8_t>(bytes)};
    const FullBoxHeader header = ReadFullBoxHeader(range);
    EXPECT_EQ(header.version, 2);
    EXPECT_EQ(header.flags, 0x103u);
    ByteRange shortRange{std::span<const uint8_t>(bytes).first(3)};
    EXPECT_THROW(ReadFullBoxHeader(shortRange), ContainerError);
}
