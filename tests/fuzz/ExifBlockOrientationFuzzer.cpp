// The Orientation reader of HEIF Exif blocks: the input as a whole block, and behind a zero offset field.
#include "exif/ExifBlockOrientation.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ExifBlockOrientation(data, size);
    std::vector<std::uint8_t> block = {0, 0, 0, 0};
    block.insert(block.end(), data, data + size);
    const int orientation = ExifBlockOrientation(block.data(), block.size());
    if (orientation < 1 || orientation > 8) __builtin_trap();
    return 0;
}
