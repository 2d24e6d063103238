// Reads JPEG files back for the engine tests: the marker segments before the scan, and the decoded samples
// through libjpeg.
#pragma once

#include <csetjmp>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <jpeglib.h>
#include <libexif/exif-data.h>

namespace ormilo::test {

using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const std::filesystem::path& path);

// The EXIF block that libexif serialises from the data ("Exif\0\0" and the TIFF structure).
Bytes SavedExifBlock(ExifData* exif);

struct JpegSegment {
    int marker = 0;  // 0xE0 for APP0, ...
    Bytes payload;   // after the two length bytes
};
// The segments between SOI and the first SOS; empty when the bytes do not start with SOI.
std::vector<JpegSegment> SegmentsBeforeScan(const Bytes& jpeg);
std::vector<JpegSegment> SegmentsWithMarker(const Bytes& jpeg, int marker);

struct DecodedJpeg {
    bool ok = false;
    int width = 0;
    int height = 0;
    int components = 0;
    Bytes samples;  // interleaved, rows without padding
};
// Decodes into colorSpace (JCS_RGB or JCS_YCbCr); without fancy upsampling each chroma sample covers 2x2
// pixels.
DecodedJpeg DecodeJpeg(const Bytes& jpeg, J_COLOR_SPACE colorSpace, bool fancyUpsampling = true);

// Peak signal-to-noise ratio of two sample arrays of equal size, in dB (infinity when equal).
double Psnr(const Bytes& a, const Bytes& b);

}  // namespace ormilo::test
