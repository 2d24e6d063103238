#include "heif/DerivedImageGuard.h"

#include <vector>

#include "base/ByteRange.h"
#include "base/MappedFile.h"
#include "container/HevcImageFileReader.h"
#include "container/IsoBox.h"
#include "heif/GridCoverage.h"
#include "heif/LibheifVersion.h"
#include "heif/OverlayGuard.h"

namespace {

constexpr char kNegativeOverlay[] =
    "Overlay image places an image at a negative offset, which this libheif release cannot decode safely";
constexpr char kUncoveredGrid[] = "Grid image's tiles cannot cover its canvas";

// The file's first bytes up to the end of its root 'meta' box, which holds the item descriptions (overlays
// keep theirs in its 'idat'), without the coded images behind it. Throws ContainerError when no meta box is
// found.
std::span<const uint8_t> ThroughMetaBox(std::span<const uint8_t> file) {
    ByteRange top(file);
    while (!top.Empty()) {
        if (ReadIsoBox(top).type == "meta") return file.first(top.Offset());
    }
    throw ContainerError("no meta box");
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

std::map<uint32_t, const char*> DerivedImageRefusals(std::span<const uint8_t> container, bool checkOverlays) {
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
    const MappedFile file(path);
    try {
        refused_ = DerivedImageRefusals(ThroughMetaBox(file.Bytes()), checkOverlays);
    } catch (const ContainerError&) {
        // A description outside the meta box: read the whole file.
        try {
            refused_ = DerivedImageRefusals(file.Bytes(), checkOverlays);
        } catch (const ContainerError&) {
            refused_.clear();
        }
    }
}

const char* DerivedImageGuard::Refusal(uint32_t itemId) const {
    const auto refused = refused_.find(itemId);
    return refused == refused_.end() ? nullptr : refused->second;
}
