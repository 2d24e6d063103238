// libheif before 1.21 clips overlay images ('iovl') wrongly when an image is placed at a negative offset: it
// reads outside the image for a negative horizontal offset and crashes for a negative vertical one. Such
// overlays are refused instead of decoded (DerivedImageGuard).
#pragma once

#include <cstdint>
#include <vector>

// True when the overlay description (version, flags, canvas fill, output size, then one horizontal and
// vertical offset per image, 16-bit or, with flags bit 0, 32-bit, signed) places any image at a negative
// offset. A description too short for its fields has no complete offsets to judge and gives false.
bool HasNegativeOverlayOffset(const std::vector<uint8_t>& description);
