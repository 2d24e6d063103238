/*
 * Parses the description front to back through one ByteRange, whose ContainerError on short data
 * becomes false.
 */
#include "heif/GridCoverage.h"

#include <span>

#include "base/ByteRange.h"
#include "container/ContainerError.h"

namespace {

constexpr uint8_t kWideFieldsFlag = 1;

}  // namespace

bool GridLeavesCanvasUncovered(const std::vector<uint8_t>& description, const ImageExtents& tile) {
    try {
        ByteRange range{std::span<const uint8_t>(description)};
        range.Skip(1);  // version
        const size_t fieldSize = (range.ReadUInt8() & kWideFieldsFlag) ? 4 : 2;
        // Stored as count minus one, so byte 255 means 256 rows; the 64-bit counts keep 256 x 2^24
        // below from wrapping to 0.
        const uint64_t rows = range.ReadUInt8() + uint64_t{1};
        const uint64_t columns = range.ReadUInt8() + uint64_t{1};
        const uint64_t width = range.ReadUInt(fieldSize);
        const uint64_t height = range.ReadUInt(fieldSize);
        return width > columns * tile.width || height > rows * tile.height;
    } catch (const ContainerError&) {
        return false;
    }
}
