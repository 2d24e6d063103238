/*
 * Collects from the iref and iprp boxes how items refer to each other and how large their images
 * are, and adds it to an ImageRelations. References are stored directly under the item they start
 * from. Sizes take two steps: the ipco children become a list, then the ipma entries link items to
 * positions in it. A read past the end of a box throws, and the relations may then be partly
 * filled.
 */
#include "container/ImageRelations.h"

#include <optional>

#include "container/IsoBox.h"

namespace {

constexpr uint32_t kWidePropertyIndexFlag = 1;

uint32_t ReadItemId(ByteRange& content, bool wide) {
    return wide ? content.ReadUInt32() : content.ReadUInt16();
}

// The ispe extents of the ipco children, by their 1-based index; other properties are empty.
std::vector<std::optional<ImageExtents>> ReadPropertyExtents(ByteRange content) {
    std::vector<std::optional<ImageExtents>> properties;
    while (!content.Empty()) {
        IsoBox property = ReadIsoBox(content);
        if (property.type != "ispe") {
            // The empty entry keeps later positions right: with an ispe as second child, index 2
            // must find it at properties[1].
            properties.emplace_back();
            continue;
        }
        ReadFullBoxHeader(property.content);
        const uint32_t width = property.content.ReadUInt32();
        properties.push_back(ImageExtents{width, property.content.ReadUInt32()});
    }
    return properties;
}

void ReadAssociations(ByteRange content, const std::vector<std::optional<ImageExtents>>& properties,
                      ImageRelations& relations) {
    const FullBoxHeader header = ReadFullBoxHeader(content);
    const uint32_t entryCount = content.ReadUInt32();
    for (uint32_t i = 0; i < entryCount; ++i) {
        const uint32_t itemId = ReadItemId(content, header.version >= 1);
        const uint8_t associationCount = content.ReadUInt8();
        for (uint8_t a = 0; a < associationCount; ++a) {
            const bool wide = (header.flags & kWidePropertyIndexFlag) != 0;
            // The top bit is the essential flag, not part of the index: 0x8003 in the wide form
            // and 0x83 in the narrow one both give 3.
            const uint32_t index = wide ? content.ReadUInt16() & 0x7FFF : content.ReadUInt8() & 0x7F;
            // Index 0 means no property; it is tested first because index - 1 would wrap around.
            if (index == 0 || index > properties.size() || !properties[index - 1]) continue;
            relations.extents.emplace(itemId, *properties[index - 1]);
        }
    }
}

}  // namespace

void ParseItemReferences(ByteRange content, ImageRelations& relations) {
    const bool wide = ReadFullBoxHeader(content).version >= 1;
    while (!content.Empty()) {
        IsoBox reference = ReadIsoBox(content);
        const uint32_t from = ReadItemId(reference.content, wide);
        const uint16_t count = reference.content.ReadUInt16();
        std::vector<uint32_t> to;
        // Read for every reference type, so a list cut short throws even when its type is not
        // kept.
        for (uint16_t i = 0; i < count; ++i) to.push_back(ReadItemId(reference.content, wide));
        if (reference.type == "dimg") relations.derivedFrom.emplace(from, std::move(to));
        if (reference.type == "auxl") relations.auxiliaryTo.emplace(from, std::move(to));
    }
}

void ParseItemProperties(ByteRange content, ImageRelations& relations) {
    // Filled by ipco, so an ipma that comes before it finds no sizes and records nothing.
    std::vector<std::optional<ImageExtents>> properties;
    while (!content.Empty()) {
        const IsoBox child = ReadIsoBox(content);
        if (child.type == "ipco") properties = ReadPropertyExtents(child.content);
        if (child.type == "ipma") ReadAssociations(child.content, properties, relations);
    }
}
