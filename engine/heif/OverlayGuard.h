// libheif before 1.21 clips overlay images ('iovl') wrongly when an image is placed at a negative offset: it
// reads outside the image for a negative horizontal offset and crashes for a negative vertical one. The guard
// finds such overlays so that they are refused instead of decoded.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

// True when the overlay description (version, flags, canvas fill, output size, then one horizontal and
// vertical offset per image, 16-bit or, with flags bit 0, 32-bit, signed) places any image at a negative
// offset. A description too short for its fields has no complete offsets to judge and gives false.
bool HasNegativeOverlayOffset(const std::vector<uint8_t>& description);

class OverlayGuard {
  public:
    // With libheif before 1.21, reads the container at path and notes its overlays with a negative offset;
    // with later releases, or when the container cannot be read, notes nothing.
    explicit OverlayGuard(const char* path);

    // True when the item is an overlay that must not be handed to the decoder.
    bool Refuses(uint32_t itemId) const { return refused_.contains(itemId); }

  private:
    std::set<uint32_t> refused_;
};
