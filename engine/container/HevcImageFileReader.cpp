#include "container/HevcImageFileReader.h"

#include <iterator>
#include <set>
#include <span>

#include "base/CheckedArithmetic.h"
#include "base/MappedFile.h"
#include "container/IsoBox.h"

namespace {

constexpr uint8_t kFileOffsetConstruction = 0;
constexpr uint8_t kIdatOffsetConstruction = 1;
constexpr uint16_t kThisFile = 0;

std::vector<uint8_t> ReadStream(std::istream& input) {
    std::vector<uint8_t> bytes;
    char chunk[1 << 16];
    while (input.read(chunk, sizeof chunk) || input.gcount() > 0)
        bytes.insert(bytes.end(), chunk, chunk + input.gcount());
    if (input.bad()) throw ContainerError("the input stream could not be read");
    return bytes;
}

void RequireVersionAtMost(const FullBoxHeader& header, uint8_t highest, const char* boxType) {
    if (header.version > highest)
        throw ContainerError(std::string("unsupported version ") + std::to_string(header.version) +
                             " of box '" + boxType + "'");
}

void ParseHandler(ByteRange content, MetaBoxContext& context) {
    RequireVersionAtMost(ReadFullBoxHeader(content), 0, "hdlr");
    content.Skip(4);  // pre_defined
    context.handlerType = content.ReadFourCC();
}

void ParsePrimaryItem(ByteRange content, MetaBoxContext& context) {
    const FullBoxHeader header = ReadFullBoxHeader(content);
    RequireVersionAtMost(header, 1, "pitm");
    context.primaryItemId = header.version == 0 ? content.ReadUInt16() : content.ReadUInt32();
}

// One infe entry; versions 0 and 1 carry no item type.
void ParseItemInfoEntry(ByteRange content, MetaBoxContext& context) {
    const FullBoxHeader header = ReadFullBoxHeader(content);
    RequireVersionAtMost(header, 3, "infe");
    const uint32_t itemId = header.version == 3 ? content.ReadUInt32() : content.ReadUInt16();
    content.Skip(2);  // item_protection_index
    const std::string itemType = header.version >= 2 ? content.ReadFourCC() : std::string();
    if (!context.itemTypes.emplace(itemId, itemType).second)
        throw ContainerError("item " + std::to_string(itemId) + " is described twice");
}

void ParseItemInfo(ByteRange content, MetaBoxContext& context) {
    const FullBoxHeader header = ReadFullBoxHeader(content);
    const uint32_t entryCount = header.version == 0 ? content.ReadUInt16() : content.ReadUInt32();
    // A count above the entries the box holds ends at the box's end, as libheif reads it; each entry takes
    // at least 8 bytes, so even a count of 2^32 - 1 loops no longer than the box is long.
    for (uint32_t i = 0; i < entryCount && !content.Empty(); ++i) {
        const IsoBox entry = ReadIsoBox(content);
        if (entry.type == "infe") ParseItemInfoEntry(entry.content, context);
    }
}

// The field widths of an iloc box, each 0, 4 or 8 bytes.
struct LocationFieldSizes {
    size_t offset = 0;
    size_t length = 0;
    size_t baseOffset = 0;
    size_t index = 0;
};

size_t CheckedFieldSize(uint64_t nibble) {
    if (nibble != 0 && nibble != 4 && nibble != 8) throw ContainerError("iloc field size is not 0, 4 or 8");
    return static_cast<size_t>(nibble);
}

LocationFieldSizes ReadLocationFieldSizes(ByteRange& content, uint8_t version) {
    const uint16_t packed = content.ReadUInt16();
    LocationFieldSizes sizes;
    sizes.offset = CheckedFieldSize(packed >> 12);
    sizes.length = CheckedFieldSize((packed >> 8) & 0xF);
    sizes.baseOffset = CheckedFieldSize((packed >> 4) & 0xF);
    sizes.index = version >= 1 ? CheckedFieldSize(packed & 0xF) : 0;
    return sizes;
}

ItemLocation ReadItemLocation(ByteRange& content, uint8_t version, const LocationFieldSizes& sizes) {
    ItemLocation location;
    if (version >= 1) location.constructionMethod = content.ReadUInt16() & 0xF;
    location.dataReferenceIndex = content.ReadUInt16();
    location.baseOffset = content.ReadUInt(sizes.baseOffset);
    const uint16_t extentCount = content.ReadUInt16();
    // Extents without fields take no bytes; more than one of them could only repeat the whole source.
    if (sizes.index + sizes.offset + sizes.length == 0 && extentCount > 1)
        throw ContainerError("iloc lists several extents without offset or length");
    for (uint16_t i = 0; i < extentCount; ++i) {
        content.Skip(sizes.index);  // item_reference_index, used only by construction method 2
        ItemExtent extent;
        extent.offset = content.ReadUInt(sizes.offset);
        extent.length = content.ReadUInt(sizes.length);
        location.extents.push_back(extent);
    }
    return location;
}

void ParseItemLocations(ByteRange content, MetaBoxContext& context) {
    const FullBoxHeader header = ReadFullBoxHeader(content);
    RequireVersionAtMost(header, 2, "iloc");
    const LocationFieldSizes sizes = ReadLocationFieldSizes(content, header.version);
    const uint32_t itemCount = header.version < 2 ? content.ReadUInt16() : content.ReadUInt32();
    for (uint32_t i = 0; i < itemCount; ++i) {
        const uint32_t itemId = header.version < 2 ? content.ReadUInt16() : content.ReadUInt32();
        if (!context.itemLocations.emplace(itemId, ReadItemLocation(content, header.version, sizes)).second)
            throw ContainerError("item " + std::to_string(itemId) + " is located twice");
    }
}

// The references and properties serve only the checks of derived images: a malformed one leaves them
// unknown rather than refusing the items that the EXIF extraction needs (libheif refuses such a file itself).
void ParseRelations(const IsoBox& box, MetaBoxContext& context) {
    try {
        if (box.type == "iref") ParseItemReferences(box.content, context.relations);
        if (box.type == "iprp") ParseItemProperties(box.content, context.relations);
    } catch (const ContainerError&) {
        context.relations = {};
    }
}

MetaBoxContext ParseMetaBox(ByteRange content) {
    RequireVersionAtMost(ReadFullBoxHeader(content), 0, "meta");
    MetaBoxContext context;
    std::set<std::string> seen;
    while (!content.Empty()) {
        const IsoBox child = ReadIsoBox(content);
        ParseRelations(child, context);
        const bool known = child.type == "hdlr" || child.type == "pitm" || child.type == "iinf" ||
                           child.type == "iloc" || child.type == "idat";
        if (!known) continue;
        if (!seen.insert(child.type).second) throw ContainerError("more than one '" + child.type + "' box");
        if (child.type == "hdlr") ParseHandler(child.content, context);
        if (child.type == "pitm") ParsePrimaryItem(child.content, context);
        if (child.type == "iinf") ParseItemInfo(child.content, context);
        if (child.type == "iloc") ParseItemLocations(child.content, context);
        if (child.type == "idat") context.idat = FileSpan{child.content.Offset(), child.content.Remaining()};
    }
    if (!seen.contains("hdlr")) throw ContainerError("the meta box has no hdlr box");
    if (context.handlerType != "pict") throw ContainerError("the meta box is not an image meta box");
    return context;
}

// The file span of one extent inside its source (the file or the idat), checked against the source.
FileSpan ExtentSpan(const FileSpan& source, uint64_t baseOffset, const ItemExtent& extent) {
    const std::optional<uint64_t> start = CheckedAdd(baseOffset, extent.offset);
    if (!start) throw ContainerError("item offset overflows");
    if (*start > source.size) throw ContainerError("item extent starts past the end of its data");
    const uint64_t available = source.size - *start;
    const uint64_t length = extent.length == 0 ? available : extent.length;
    if (length > available) throw ContainerError("item extent runs past the end of its data");
    return FileSpan{source.offset + static_cast<size_t>(*start), static_cast<size_t>(length)};
}

// The file must begin with ftyp; of the other root boxes only the one meta box is read. Once the meta box is
// read, a root box that the end of the file cuts off (a truncated mdat, trailing padding) ends the file, as
// libheif reads it; items located in what is missing are then refused one by one.
std::map<uint32_t, MetaBoxContext> ParseRootBoxes(std::span<const uint8_t> fileBytes) {
    ByteRange file{fileBytes};
    if (file.Empty()) throw ContainerError("the file is empty");
    IsoBox fileType = ReadIsoBox(file);
    if (fileType.type != "ftyp") throw ContainerError("the file does not begin with an ftyp box");
    fileType.content.Skip(8);  // major brand and minor version must be there
    std::map<uint32_t, MetaBoxContext> contexts;
    while (!file.Empty()) {
        IsoBox box;
        try {
            box = ReadIsoBox(file);
        } catch (const ContainerError&) {
            if (contexts.empty()) throw;
            break;
        }
        if (box.type != "meta") continue;
        if (!contexts.empty()) throw ContainerError("more than one file-level meta box");
        contexts.emplace(HevcImageFileReader::kRootMetaBoxContextId, ParseMetaBox(box.content));
    }
    return contexts;
}

}  // namespace

void HevcImageFileReader::initialize(std::istream& input) { Adopt(ReadStream(input)); }

void HevcImageFileReader::initialize(const std::string& fileName) {
    const MappedFile file(fileName.c_str());
    if (!file.IsMapped()) throw ContainerError("cannot open " + fileName);
    Adopt(std::vector<uint8_t>(file.Bytes().begin(), file.Bytes().end()));
}

void HevcImageFileReader::initialize(std::span<const uint8_t> fileBytes) {
    metaBoxContexts_ = ParseRootBoxes(fileBytes);
    ownedBytes_.clear();
    fileBytes_ = fileBytes;
    fileProperties_.rootLevelMetaBoxContextId = kRootMetaBoxContextId;
}

// The vector's buffer stays where it is when the vector is moved, so the view can be taken before.
void HevcImageFileReader::Adopt(std::vector<uint8_t> ownedBytes) {
    initialize(std::span<const uint8_t>(ownedBytes));
    ownedBytes_ = std::move(ownedBytes);
}

void HevcImageFileReader::getItemData(uint32_t contextId, uint32_t itemId, std::vector<uint8_t>& data) const {
    const auto context = metaBoxContexts_.find(contextId);
    if (context == metaBoxContexts_.end())
        throw ContainerError("no meta box context " + std::to_string(contextId));
    const std::string item = "item " + std::to_string(itemId);
    const auto location = context->second.itemLocations.find(itemId);
    if (location == context->second.itemLocations.end()) throw ContainerError(item + " has no location");
    const ItemLocation& where = location->second;
    if (where.dataReferenceIndex != kThisFile) throw ContainerError(item + " lies in another file");

    FileSpan source{0, fileBytes_.size()};
    if (where.constructionMethod == kIdatOffsetConstruction) {
        if (!context->second.idat) throw ContainerError(item + " lies in an idat box that is missing");
        source = *context->second.idat;
    } else if (where.constructionMethod != kFileOffsetConstruction) {
        throw ContainerError(item + " uses an unsupported construction method");
    }

    // Extents may overlap, but an item larger than its whole source is damaged; refusing it also bounds
    // the memory one item can take.
    std::vector<FileSpan> spans;
    uint64_t total = 0;
    for (const ItemExtent& extent : where.extents) {
        spans.push_back(ExtentSpan(source, where.baseOffset, extent));
        total += spans.back().size;
        if (total > source.size) throw ContainerError(item + " is larger than the data that holds it");
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(total));
    for (const FileSpan& span : spans)
        bytes.insert(bytes.end(), fileBytes_.begin() + span.offset,
                     fileBytes_.begin() + span.offset + span.size);
    data = std::move(bytes);
}
