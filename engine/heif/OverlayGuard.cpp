#include "heif/OverlayGuard.h"

#include <span>

#include "base/ByteRange.h"
#include "container/ContainerError.h"

namespace {

constexpr size_t kCanvasFillSize = 4 * 2;
constexpr uint8_t kWideFieldsFlag = 1;

// A signed big-endian field of 2 or 4 bytes.
int64_t ReadSigned(ByteRange& range, size_t size) {
    const uint64_t value = range.ReadUInt(size);
    const uint64_t signBit = uint64_t{1} << (size * 8 - 1);
    return static_cast<int64_t>(value ^ signBit) - static_cast<int64_t>(signBit);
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
