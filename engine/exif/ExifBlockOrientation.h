// The Orientation tag of a HEIF Exif block, read through libexif. Free of Qt, so that it can be fuzzed alone.
#pragma once

#include <cstddef>
#include <cstdint>

// The Orientation tag (1 to 8) of a HEIF Exif block: a 4-byte big-endian offset to the TIFF header, counted
// from the end of that field, then the EXIF data. 1 when the block, its TIFF structure or the tag is missing
// or malformed.
int ExifBlockOrientation(const std::uint8_t* block, std::size_t size);
