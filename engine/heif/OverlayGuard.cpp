#include "heif/OverlayGuard.h"

#include <fstream>
#include <span>
#include <sstream>

#include "container/ByteRange.h"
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

std::set<uint32_t> NegativeOverlays(std::istream& container) {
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
    try {
        std::istringstream leading(ReadThroughMetaBox(path));
        refused_ = NegativeOverlays(leading);
    } catch (const ContainerError&) {
        // An overlay description outside the meta box: read the whole file.
        try {
            std::ifstream whole(path, std::ios::binary);
            refused_ = NegativeOverlays(whole);
        } catch (const ContainerError&) {
            refused_.clear();
        }
    }
}
