#include "heif/DerivedImageGuard.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "container/HevcImageFileReader.h"
#include "heif/GridCoverage.h"
#include "heif/LibheifVersion.h"
#include "heif/OverlayGuard.h"

namespace {

constexpr char kNegativeOverlay[] =
    "Overlay image places an image at a negative offset, which this libheif release cannot decode safely";
constexpr char kUncoveredGrid[] = "Grid image's tiles cannot cover its canvas";

uint64_t BigEndian(const unsigned char* bytes, size_t size) {
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) value = value << 8 | bytes[i];
    return value;
}

// The file's first bytes up to the end of its root 'meta' box, which holds the item descriptions (overlays
// keep theirs in its 'idat'), read without the coded images; empty when no meta box is found. Reading only
// this much keeps the large one-off buffer of the whole file out of the decoder's way.
std::string ReadThroughMetaBox(const char* path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const auto fileSize = static_cast<uint64_t>(std::max<std::streamoff>(file.tellg(), 0));
    uint64_t offset = 0;
    while (file && offset + 8 <= fileSize) {
        unsigned char header[16] = {};
        file.seekg(static_cast<std::streamoff>(offset));
        file.read(reinterpret_cast<char*>(header),
                  static_cast<std::streamsize>(std::min<uint64_t>(16, fileSize - offset)));
        uint64_t size = BigEndian(header, 4);
        if (size == 1) size = BigEndian(header + 8, 8);
        if (size == 0) size = fileSize - offset;
        if (size < 8 || size > fileSize - offset) return {};
        offset += size;
        if (std::string(reinterpret_cast<char*>(header) + 4, 4) != "meta") continue;
        std::string leading(offset, '\0');
        file.seekg(0);
        file.read(leading.data(), static_cast<std::streamsize>(offset));
        return file ? leading : std::string();
    }
    return {};
}

// The reason to refuse one derived image of the meta box; null when it may be decoded.
const char* RefusalOf(const HevcImageFileReader& reader, const MetaBoxContext& context, uint32_t id,
                      const std::string& type, bool checkOverlays) {
    if (type == "iovl" && checkOverlays) {
        std::vector<uint8_t> description;
        reader.getItemData(reader.getFileProperties().rootLevelMetaBoxContextId, id, description);
        return HasNegativeOverlayOffset(description) ? kNegativeOverlay : nullptr;
    }
    if (type != "grid") return nullptr;
    // libheif takes the size of the first tile for every tile.
    const auto inputs = context.relations.derivedFrom.find(id);
    if (inputs == context.relations.derivedFrom.end() || inputs->second.empty()) return nullptr;
    const auto tile = context.relations.extents.find(inputs->second.front());
    if (tile == context.relations.extents.end()) return nullptr;
    std::vector<uint8_t> description;
    reader.getItemData(reader.getFileProperties().rootLevelMetaBoxContextId, id, description);
    return GridLeavesCanvasUncovered(description, tile->second) ? kUncoveredGrid : nullptr;
}

// Adds the images whose decoding would decode a refused one: those derived from it and those it is the
// alpha or depth image of.
void RefuseDependents(const ImageRelations& relations, std::map<uint32_t, const char*>& refused) {
    for (bool added = true; added;) {
        added = false;
        const auto refuse = [&](uint32_t id, const char* reason) {
            added |= refused.emplace(id, reason).second;
        };
        for (const auto& [id, inputs] : relations.derivedFrom)
            for (uint32_t input : inputs)
                if (refused.contains(input)) refuse(id, refused.at(input));
        for (const auto& [auxiliary, images] : relations.auxiliaryTo)
            if (refused.contains(auxiliary))
                for (uint32_t image : images) refuse(image, refused.at(auxiliary));
    }
}

}  // namespace

std::map<uint32_t, const char*> DerivedImageRefusals(std::istream& container, bool checkOverlays) {
    HevcImageFileReader reader;
    reader.initialize(container);
    const auto contexts = reader.getMetaBoxContexts();
    const auto context = contexts.find(reader.getFileProperties().rootLevelMetaBoxContextId);
    std::map<uint32_t, const char*> refused;
    if (context == contexts.end()) return refused;
    for (const auto& [id, type] : context->second.itemTypes)
        if (const char* reason = RefusalOf(reader, context->second, id, type, checkOverlays))
            refused.emplace(id, reason);
    RefuseDependents(context->second.relations, refused);
    return refused;
}

DerivedImageGuard::DerivedImageGuard(const char* path) {
    const bool checkOverlays = LibheifOlderThan(1, 21);
    try {
        std::istringstream leading(ReadThroughMetaBox(path));
        refused_ = DerivedImageRefusals(leading, checkOverlays);
    } catch (const ContainerError&) {
        // A description outside the meta box: read the whole file.
        try {
            std::ifstream whole(path, std::ios::binary);
            refused_ = DerivedImageRefusals(whole, checkOverlays);
        } catch (const ContainerError&) {
            refused_.clear();
        }
    }
}

const char* DerivedImageGuard::Refusal(uint32_t itemId) const {
    const auto refused = refused_.find(itemId);
    return refused == refused_.end() ? nullptr : refused->second;
}
