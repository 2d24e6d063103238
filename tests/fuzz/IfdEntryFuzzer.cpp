// Reads IFD entries from arbitrary bytes. The first byte picks the byte order, the next four give an entry
// offset (so that offsets near 2^32 occur); the rest is the block, also read at every offset of its start
// (the seeds' entries stand at odd offsets there, behind the five leading bytes).
#include <cstdint>
#include <cstring>

#include "exif/IfdEntry.h"

namespace {

constexpr uint32_t kTiffBase = 6;
constexpr uint32_t kWalkedOffsets = 512;

// Touches every value so that a view past its storage shows.
uint64_t Sum(const IfdEntry& entry) {
    uint64_t sum = entry.tag() + entry.type() + entry.count() + entry.valueField();
    for (uint8_t b : entry.bytes()) sum += b;
    for (char c : entry.string()) sum += static_cast<uint8_t>(c);
    for (uint16_t s : entry.shorts()) sum += s;
    for (uint32_t l : entry.longs()) sum += l;
    for (const TiffRational& r : entry.rationals()) sum += r.numerator + r.denominator;
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const bool littleEndian = data[0] & 1;
    uint32_t chosenOffset;
    std::memcpy(&chosenOffset, data + 1, 4);
    const uint8_t* block = data + 5;
    const auto length = static_cast<uint32_t>(size - 5);
    volatile uint64_t sink = Sum(ReadIfdEntry(block, chosenOffset, littleEndian, kTiffBase, length));
    for (uint32_t offset = 0; offset < length && offset < kWalkedOffsets; ++offset)
        sink = sink + Sum(ReadIfdEntry(block, offset, littleEndian, kTiffBase, length));
    return 0;
}
