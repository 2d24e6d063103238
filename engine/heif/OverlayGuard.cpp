#include "heif/OverlayGuard.h"

#include <span>

#include "base/MappedFile.h"
#include "base/ByteRange.h"
#include "container/IsoBox.h"
#include "container/HevcImageFileReader.h"
#include "heif/LibheifVersion.h"

namespace {

constexpr size_t kCanvasFillSize = 4 * 2;
constexpr uint8_t kWideFieldsFlag = 1;

// A signed big-endian field of 2 or 4 bytes.
int64_t ReadSigned(ByteRange& range, size_t size) {
    const uint64_t value = range.ReadUInt(size);
    const uint64_t signBit = uint64_t{1} << (size * 8 - 1);
    return static_cast<int64_t>(value ^ signBit) - static_cast<int64_t>(signBit);
}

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

std::set<uint32_t> NegativeOverlays(std::span<const uint8_t> container) {
    HevcImageFileReader reader;
    reader.initialize(container);
    const uint32_t root = reader.getFileProperties().rootLevelMetaBoxContextId;
    const auto contexts = reader.getMetaBoxContexts();
    const auto context = contexts.find(root);
    std::set<uint32_t> refused;
    if (context == contexts.end()) return refused;
    for (const auto& [id, type] : context->second.itemTypes) {
        if (type != "iovl") continue;
        std::vector<uint8_t> description;
        reader.getItemData(root, id, description);
        if (HasNegativeOverlayOffset(description)) refused.insert(id);
    }
    return refused;
}

}  // namespace

bool HasNegativeOverlayOffset(const std::vector<uint8_t>& description) {
    try {
        ByteRange range{std::span<const uint8_t>(description)};
        range.Skip(1);  // version
        const size_t fieldSize = (range.ReadUInt8() & kWideFieldsFlag) ? 4 : 2;
        range.Skip(kCanvasFillSize + 2 * fieldSize);  // canvas fill values, output width and height
        while (range.Remaining() >= 2 * fieldSize) {
            const int64_t horizontal = ReadSigned(range, fieldSize);
            const int64_t vertical = ReadSigned(range, fieldSize);
            if (horizontal < 0 || vertical < 0) return true;
        }
        return false;
    } catch (const ContainerError&) {
        return false;
    }
}

OverlayGuard::OverlayGuard(const char* path) {
    if (!LibheifOlderThan(1, 21)) return;
    const MappedFile file(path);
    try {
        refused_ = NegativeOverlays(ThroughMetaBox(file.Bytes()));
    } catch (const ContainerError&) {
        // An overlay description outside the meta box: read the whole file.
        try {
            refused_ = NegativeOverlays(file.Bytes());
        } catch (const ContainerError&) {
            refused_.clear();
        }
    }
}
