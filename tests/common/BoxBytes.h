// Builds ISO base media boxes byte by byte, for tests of the container reader.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/ByteWriter.h"

namespace boxbytes {

using Bytes = std::vector<uint8_t>;

// value as byteCount big-endian bytes.
inline Bytes UInt(uint64_t value, size_t byteCount) { return ByteWriter().UInt(value, byteCount).Take(); }

inline Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// A box with a 32-bit size that covers its header and content.
inline Bytes Box(const std::string& type, const Bytes& content) {
    return Join({UInt(8 + content.size(), 4), Text(type), content});
}

inline Bytes FullBox(const std::string& type, uint8_t version, uint32_t flags, const Bytes& content) {
    return Box(type, Join({UInt(version, 1), UInt(flags, 3), content}));
}

inline Bytes FileType() { return Box("ftyp", Join({Text("heic"), UInt(0, 4), Text("mif1heic")})); }

inline Bytes Handler(const std::string& type = "pict") {
    return FullBox("hdlr", 0, 0, Join({UInt(0, 4), Text(type), UInt(0, 12), UInt(0, 1)}));
}

// An infe of version 2 (16-bit item ID) or 3 (32-bit item ID) with an empty name.
inline Bytes ItemInfoEntry(uint32_t itemId, const std::string& type, uint8_t version = 2) {
    return FullBox("infe", version, 0,
                   Join({UInt(itemId, version == 3 ? 4 : 2), UInt(0, 2), Text(type), UInt(0, 1)}));
}

inline Bytes ItemInfo(const std::vector<Bytes>& entries, uint8_t version = 0) {
    Bytes content = UInt(entries.size(), version == 0 ? 2 : 4);
    for (const Bytes& entry : entries) content.insert(content.end(), entry.begin(), entry.end());
    return FullBox("iinf", version, 0, content);
}

struct Extent {
    uint64_t offset;
    uint64_t length;
};

struct Location {
    uint32_t itemId;
    uint8_t constructionMethod;
    uint64_t baseOffset;
    std::vector<Extent> extents;
    uint16_t dataReferenceIndex = 0;
};

// An iloc box with the given field widths (offset, length, base offset, index; each 0, 4 or 8).
inline Bytes ItemLocations(const std::vector<Location>& items, uint8_t version = 1, size_t offsetSize = 4,
                           size_t lengthSize = 4, size_t baseOffsetSize = 4, size_t indexSize = 0) {
    const size_t idSize = version < 2 ? 2 : 4;
    Bytes content = Join({UInt(offsetSize << 4 | lengthSize, 1), UInt(baseOffsetSize << 4 | indexSize, 1),
                          UInt(items.size(), idSize)});
    for (const Location& item : items) {
        content = Join({content, UInt(item.itemId, idSize)});
        if (version >= 1) content = Join({content, UInt(item.constructionMethod, 2)});
        content = Join({content, UInt(item.dataReferenceIndex, 2), UInt(item.baseOffset, baseOffsetSize),
                        UInt(item.extents.size(), 2)});
        for (const Extent& extent : item.extents)
            content = Join({content, UInt(0, indexSize), UInt(extent.offset, offsetSize),
                            UInt(extent.length, lengthSize)});
    }
    return FullBox("iloc", version, 0, content);
}

inline Bytes Meta(std::initializer_list<Bytes> children) { return FullBox("meta", 0, 0, Join(children)); }

}  // namespace boxbytes
