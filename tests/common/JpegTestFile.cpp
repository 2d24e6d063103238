/*
 * Takes JPEG bytes apart in two independent ways: a walk over the marker segments that needs no
 * decoder, and a full decode through libjpeg. Psnr then rates the decoded samples of two files
 * against each other.
 */
#include "common/JpegTestFile.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/MappedFile.h"
#include "common/TakeBuffer.h"
#include "jpeg/JpegCodec.h"

namespace ormilo::test {
namespace {

// The codec belongs to the caller, so it outlives a jump back to setjmp and is cleaned up by its
// own scope. After a failure, out may already hold the size and some rows.
bool Decompress(JpegDecompression& codec, const Bytes& jpeg, J_COLOR_SPACE colorSpace, bool fancyUpsampling,
                DecodedJpeg& out) {
    jpeg_decompress_struct& cinfo = codec.cinfo;
    if (setjmp(codec.error.recovery)) return false;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    // jpeg_read_header sets default output parameters, so the choices are made after it and before
    // jpeg_start_decompress, which fixes the output size.
    cinfo.out_color_space = colorSpace;
    cinfo.do_fancy_upsampling = fancyUpsampling ? TRUE : FALSE;
    jpeg_start_decompress(&cinfo);
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    out.components = cinfo.output_components;
    out.samples.resize(static_cast<size_t>(out.width) * out.height * out.components);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row =
            out.samples.data() + static_cast<size_t>(cinfo.output_scanline) * out.width * out.components;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

}  // namespace

Bytes ReadBytes(const std::filesystem::path& path) { return ReadRegularFile(path.c_str()); }

Bytes SavedExifBlock(ExifData* exif) {
    unsigned char* data = nullptr;
    unsigned int size = 0;
    exif_data_save_data(exif, &data, &size);
    return TakeBuffer(data, size);
}

std::vector<JpegSegment> SegmentsBeforeScan(const Bytes& jpeg) {
    std::vector<JpegSegment> segments;
    if (jpeg.size() < 2 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return segments;
    size_t pos = 2;
    while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF && jpeg[pos + 1] != 0xDA) {
        // The big-endian length counts its own two bytes but not the marker. FF E0 00 10 at
        // position 2 gives length 16, a payload of 14 bytes from position 6, and the next marker
        // at 20.
        const size_t length = static_cast<size_t>(jpeg[pos + 2]) << 8 | jpeg[pos + 3];
        // A segment that runs past the end stops the walk; those found before it are still
        // returned.
        if (length < 2 || pos + 2 + length > jpeg.size()) break;
        segments.push_back({jpeg[pos + 1], Bytes(jpeg.begin() + static_cast<long>(pos + 4),
                                                 jpeg.begin() + static_cast<long>(pos + 2 + length))});
        pos += 2 + length;
    }
    return segments;
}

std::vector<JpegSegment> SegmentsWithMarker(const Bytes& jpeg, int marker) {
    std::vector<JpegSegment> found;
    // The segments come from a temporary list that lives through the loop, so matching ones can be
    // moved out.
    for (JpegSegment& segment : SegmentsBeforeScan(jpeg))
        if (segment.marker == marker) found.push_back(std::move(segment));
    return found;
}

DecodedJpeg DecodeJpeg(const Bytes& jpeg, J_COLOR_SPACE colorSpace, bool fancyUpsampling) {
    DecodedJpeg out;
    JpegDecompression codec;
    out.ok = Decompress(codec, jpeg, colorSpace, fancyUpsampling, out);
    return out;
}

// Gives 0 for empty or unequally sized arrays. Single samples 10 and 20 have a mean square of 100,
// hence 10 * log10(65025 / 100), about 28.1 dB.
double Psnr(const Bytes& a, const Bytes& b) {
    if (a.size() != b.size() || a.empty()) return 0;
    double squared = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = static_cast<double>(a[i]) - b[i];
        squared += d * d;
    }
    if (squared == 0) return std::numeric_limits<double>::infinity();
    return 10 * std::log10(255.0 * 255.0 / (squared / static_cast<double>(a.size())));
}

}  // namespace ormilo::test
