#include "heif/SharedReferenceRewrite.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "base/ByteWriter.h"
#include "container/HevcImageFileReader.h"
#include "container/IsoBox.h"

namespace {

constexpr size_t kBoxHeaderSize = 8;
const char* const kFillerType = "free";
const char* const kRefusals[] = {"Too many auxiliary image references", "Too many thumbnail references",
                                 "Metadata not correctly assigned to image"};
// Item types that libheif before 1.18 reads as images.
const std::set<std::string> kImageItemTypes = {"hvc1", "av01", "grid", "iovl", "iden"};

struct Reference {
    std::string type;
    size_t offset = 0;  // of the reference box in the file
    uint32_t from = 0;
    std::vector<uint32_t> to;
};

struct ItemReferences {
    size_t contentOffset = 0;  // first byte after the iref's version and flags
    size_t contentSize = 0;
    size_t idSize = 2;  // 2 for version 0, 4 for version 1
    std::vector<Reference> references;
};

size_t ReferenceBoxSize(size_t idSize, size_t targets) {
    return kBoxHeaderSize + idSize + 2 + idSize * targets;
}

// The single 'iref' of the root meta box, each reference box checked to be exactly as large as its count
// says.
std::optional<ItemReferences> ReadRootItemReferences(const std::vector<uint8_t>& file) {
    ByteRange top(file);
    std::optional<IsoBox> meta;
    while (!top.Empty() && !meta) {
        IsoBox box = ReadIsoBox(top);
        if (box.type == "meta") meta = box;
    }
    if (!meta) return std::nullopt;
    ReadFullBoxHeader(meta->content);
    std::vector<IsoBox> irefs;
    while (!meta->content.Empty()) {
        IsoBox child = ReadIsoBox(meta->content);
        if (child.type == "iref") irefs.push_back(child);
    }
    if (irefs.size() != 1) return std::nullopt;

    ByteRange content = irefs[0].content;
    const FullBoxHeader header = ReadFullBoxHeader(content);
    if (header.version > 1) return std::nullopt;
    ItemReferences result;
    result.idSize = header.version == 0 ? 2 : 4;
    result.contentOffset = content.Offset();
    result.contentSize = content.Remaining();
    while (!content.Empty()) {
        IsoBox box = ReadIsoBox(content);
        Reference reference{
            box.type, box.offset, static_cast<uint32_t>(box.content.ReadUInt(result.idSize)), {}};
        const uint16_t count = box.content.ReadUInt16();
        for (uint16_t i = 0; i < count; ++i)
            reference.to.push_back(static_cast<uint32_t>(box.content.ReadUInt(result.idSize)));
        if (box.size != ReferenceBoxSize(result.idSize, count) ||
            box.content.Offset() != box.offset + box.size)
            return std::nullopt;
        result.references.push_back(std::move(reference));
    }
    return result;
}

bool IsImage(const MetaBoxContext& items, uint32_t id) {
    const auto found = items.itemTypes.find(id);
    return found != items.itemTypes.end() && kImageItemTypes.contains(found->second);
}

bool IsRefused(const Reference& reference, const MetaBoxContext& items) {
    if (reference.type == "auxl" || reference.type == "thmb") return reference.to.size() > 1;
    if (reference.type != "cdsc") return false;
    return reference.to.size() > 1 || std::any_of(reference.to.begin(), reference.to.end(),
                                                  [&](uint32_t id) { return !IsImage(items, id); });
}

// The target a refused reference keeps: the primary image when it is one, else the first image; none when
// no target is an image.
std::optional<uint32_t> KeptTarget(const Reference& reference, const MetaBoxContext& items) {
    const std::vector<uint32_t>& to = reference.to;
    if (items.primaryItemId && std::find(to.begin(), to.end(), *items.primaryItemId) != to.end())
        return *items.primaryItemId;
    const auto image = std::find_if(to.begin(), to.end(), [&](uint32_t id) { return IsImage(items, id); });
    if (image == to.end()) return std::nullopt;
    return *image;
}

void WriteReferenceBox(ByteWriter& writer, size_t idSize, const std::string& type, uint32_t from,
                       const std::vector<uint32_t>& to) {
    writer.UInt32(static_cast<uint32_t>(ReferenceBoxSize(idSize, to.size()))).Text(type).UInt(from, idSize);
    writer.UInt16(static_cast<uint16_t>(to.size()));
    for (uint32_t id : to) writer.UInt(id, idSize);
}

bool AllItemsExist(const ItemReferences& iref, const MetaBoxContext& items) {
    auto exists = [&](uint32_t id) { return items.itemTypes.contains(id); };
    return std::all_of(iref.references.begin(), iref.references.end(), [&](const Reference& r) {
        return exists(r.from) && std::all_of(r.to.begin(), r.to.end(), exists);
    });
}

// The new iref content, as long as the old one; none when nothing is refused or it cannot be laid out.
std::optional<std::vector<uint8_t>> NarrowedContent(const ItemReferences& iref, const MetaBoxContext& items) {
    ByteWriter writer;
    bool narrowed = false;
    for (const Reference& reference : iref.references) {
        if (!IsRefused(reference, items)) {
            WriteReferenceBox(writer, iref.idSize, reference.type, reference.from, reference.to);
            continue;
        }
        const std::optional<uint32_t> kept = KeptTarget(reference, items);
        if (!kept) return std::nullopt;
        WriteReferenceBox(writer, iref.idSize, reference.type, reference.from, {*kept});
        narrowed = true;
    }
    // Each dropped target frees one ID's bytes; libheif reads reference boxes by their counts, so the freed
    // bytes must hold one whole box.
    const size_t freed = iref.contentSize - writer.Size();
    const size_t smallest = ReferenceBoxSize(iref.idSize, 0);
    if (!narrowed || freed < smallest) return std::nullopt;
    const uint32_t owner = items.primaryItemId.value_or(iref.references.front().from);
    WriteReferenceBox(writer, iref.idSize, kFillerType, owner,
                      std::vector<uint32_t>((freed - smallest) / iref.idSize, owner));
    return writer.Take();
}

}  // namespace

bool IsSharedReferenceRefusal(const char* message) {
    if (message == nullptr) return false;
    return std::any_of(std::begin(kRefusals), std::end(kRefusals),
                       [&](const char* refusal) { return std::strstr(message, refusal) != nullptr; });
}

bool RewriteSharedReferences(std::vector<uint8_t>& file) {
    try {
        HevcImageFileReader reader;
        reader.initialize(std::span<const uint8_t>(file));
        const auto contexts = reader.getMetaBoxContexts();
        const auto root = contexts.find(reader.getFileProperties().rootLevelMetaBoxContextId);
        if (root == contexts.end()) return false;
        const std::optional<ItemReferences> iref = ReadRootItemReferences(file);
        if (!iref || !AllItemsExist(*iref, root->second)) return false;
        const std::optional<std::vector<uint8_t>> content = NarrowedContent(*iref, root->second);
        if (!content) return false;
        std::copy(content->begin(), content->end(), file.begin() + static_cast<long>(iref->contentOffset));
        return true;
    } catch (const ContainerError&) {
        return false;
    }
}
