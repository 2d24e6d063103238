// Builds HEIF images for the engine tests through libheif itself: synthetic decoded 4:2:0 images with known
// sample values, and small in-memory HEIF files carrying a chosen ICC profile and Exif block.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "heif/HeifPtr.h"

namespace ormilo::test {

using Bytes = std::vector<uint8_t>;
using SampleAt = std::function<uint8_t(int x, int y)>;

// A YCbCr 4:2:0 image of width x height whose planes hold the given samples (chroma at chroma coordinates).
HeifImagePtr MakeYCbCr420(int width, int height, const SampleAt& luma, const SampleAt& cb, const SampleAt& cr,
                          int bitDepth = 8);

// A 64x64 HEIF file coded by libheif with the raw ICC profile and the "Exif" block given (none when empty).
struct EncodedHeif {
    HeifContextPtr context;
    HeifHandlePtr handle;  // the primary image
};
EncodedHeif EncodeHeif(const Bytes& iccProfile, const Bytes& exifBlock);

// Decodes the file's primary image (transformations applied unless ignored) to interleaved 8-bit RGB.
struct RgbImage {
    int width = 0;
    int height = 0;
    Bytes pixels;
};
RgbImage DecodeHeifToRgb(const char* path, bool ignoreTransformations);

}  // namespace ormilo::test
