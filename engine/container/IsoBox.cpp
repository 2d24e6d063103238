/*
 * Takes boxes off a ByteRange one at a time; the range's own position is the only state, so
 * repeated ReadIsoBox calls walk sibling boxes.
 */
#include "container/IsoBox.h"

namespace {

constexpr uint32_t kSizeToEnd = 0;
constexpr uint32_t kSizeIn64Bits = 1;
constexpr size_t kExtendedTypeSize = 16;

}  // namespace

IsoBox ReadIsoBox(ByteRange& range) {
    IsoBox box;
    box.offset = range.Offset();
    const size_t available = range.Remaining();
    const uint32_t size32 = range.ReadUInt32();
    box.type = range.ReadFourCC();
    uint64_t size = size32;
    if (size32 == kSizeIn64Bits) size = range.ReadUInt64();
    if (box.type == "uuid") range.Skip(kExtendedTypeSize);
    // A stored size counts the header as well: 8 bytes, or 8 + 8 + 16 = 32 for a "uuid" box with a
    // 64-bit size.
    const size_t headerSize = range.Offset() - box.offset;
    if (size32 == kSizeToEnd) size = available;
    if (size < headerSize) throw ContainerError("box '" + box.type + "' is smaller than its header");
    if (size > available) throw ContainerError("box '" + box.type + "' runs past the end of its parent");
    // The cast loses nothing, because size is at most available, itself a size_t.
    box.size = static_cast<size_t>(size);
    box.content = range.ReadRange(box.size - headerSize);
    return box;
}

FullBoxHeader ReadFullBoxHeader(ByteRange& content) {
    FullBoxHeader header;
    header.version = content.ReadUInt8();
    header.flags = content.ReadUInt24();
    return header;
}
