/*
 * Runs an encoder over YCbCr 4:2:0 images and inspects the JPEG files it writes. Most tests take
 * metadata from a HEIF handle and pixels from a separately made image, so the two can be varied
 * independently. EncodeToBytes carries the output from a temporary folder back into memory, where
 * the segments are picked out by marker or the pixels are decoded again. A second, simpler
 * compressor in the anonymous namespace supplies reference bytes for the encoder's pixel path. The
 * failure tests also check what is printed to stderr and that the folder stays empty.
 */
#include "jpeg/JpegEncoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "common/HeifTestImage.h"
#include "common/JpegTestFile.h"
#include "common/ScratchFolder.h"
#include "common/TakeBuffer.h"
#include "jpeg/JpegCodec.h"

using namespace ormilo::test;

namespace {

// The casts wrap modulo 256 once an image is large enough: x = 40, y = 0 gives 280, stored as 24.
// Large images therefore contain sharp jumps as well as smooth ramps.
const SampleAt kGradient = [](int x, int y) { return static_cast<uint8_t>(x * 7 + y * 3); };
const SampleAt kBlueish = [](int x, int y) { return static_cast<uint8_t>(90 + x * 5 + y); };
const SampleAt kReddish = [](int x, int y) { return static_cast<uint8_t>(200 - x * 3 - y * 2); };

// Starts 7, 38, 69 and repeats only after 256 bytes, because 31 is odd. A dropped or shifted byte
// therefore changes the comparison.
Bytes Pattern(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + 7);
    return bytes;
}

Bytes EncodeToBytes(const heif_image_handle* handle, const heif_image* image, bool embedExif,
                    int quality = 90) {
    // The folder must outlive the read: the returned bytes are loaded before its destructor runs.
    // A failed Encode is recorded by EXPECT_TRUE but does not stop the helper, so ReadBytes still
    // runs.
    ScratchFolder folder;
    JpegEncoder encoder(quality, embedExif);
    EXPECT_TRUE(encoder.Encode(handle, image, folder.File("out.jpg")));
    return ReadBytes(folder.File("out.jpg"));
}

// The straightforward writer: every pixel as one interleaved YCbCr sample with its chroma repeated.
bool CompressInterleaved(JpegCompression& codec, const heif_image* image, int quality, unsigned char** buffer,
                         unsigned long* size) {
    jpeg_compress_struct& cinfo = codec.cinfo;
    // A libjpeg error jumps back here and makes setjmp return nonzero. The jump target has to be
    // set before the first library call that can fail, and codec, buffer and size belong to the
    // caller, so they outlast the jump.
    if (setjmp(codec.error.recovery)) return false;
    jpeg_create_compress(&cinfo);
    // With a null buffer and size 0, libjpeg allocates the output itself and leaves it for the
    // caller to release. Both values are final only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, buffer, size);
    const int width = heif_image_get_width(image, heif_channel_Y);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(heif_image_get_height(image, heif_channel_Y));
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_YCbCr;
    // Needs in_color_space to be set already. For YCbCr it selects 4:2:0 sampling, so the
    // compressor averages each 2x2 group of chroma samples; as these are four copies of one value,
    // the average is the original plane sample.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    int sy, scb, scr;
    const uint8_t* y = heif_image_get_plane_readonly(image, heif_channel_Y, &sy);
    const uint8_t* cb = heif_image_get_plane_readonly(image, heif_channel_Cb, &scb);
    const uint8_t* cr = heif_image_get_plane_readonly(image, heif_channel_Cr, &scr);
    Bytes row(static_cast<size_t>(width) * 3);
    // jpeg_write_scanlines advances next_scanline, so the library's own counter drives the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const int r = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < width; ++x) {
            row[x * 3] = y[r * sy + x];
            // Rows 0 and 1 both read chroma row 0, and columns 4 and 5 both read chroma column 2.
            // Each plane is indexed with its own stride, which may be larger than its width.
            row[x * 3 + 1] = cb[(r / 2) * scb + x / 2];
            row[x * 3 + 2] = cr[(r / 2) * scr + x / 2];
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&cinfo, &pointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

Bytes EncodeInterleavedReference(const heif_image* image, int quality) {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    JpegCompression codec;
    const bool ok = CompressInterleaved(codec, image, quality, &buffer, &size);
    // Runs whether or not compression succeeded, so the buffer is handed over on both paths. A
    // failure then becomes an empty result, which cannot equal a real JPEG.
    Bytes bytes = ormilo::test::TakeBuffer(buffer, size);
    return ok ? bytes : Bytes{};
}

// Shares one HEIF with neither colour profile nor Exif between the tests of the suite, so it is
// encoded only once. Tests get it as a const handle and build their own HEIF when they need
// metadata.
class JpegEncoderTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { plain_ = new EncodedHeif(EncodeHeif({}, {})); }
    static void TearDownTestSuite() {
        delete plain_;
        plain_ = nullptr;
    }
    static const heif_image_handle* PlainHandle() { return plain_->handle.get(); }

  private:
    static EncodedHeif* plain_;
};
EncodedHeif* JpegEncoderTest::plain_ = nullptr;

}  // namespace

TEST(JpegEncoderQuality, OutOfRangeBecomes90) {
    // 101 and -1 are the nearest values outside the accepted range 0 to 100. They fall back to 90
    // rather than being clamped to the closest limit.
    const std::pair<int, int> cases[] = {{100, 100}, {0, 0},    {55, 55}, {101, 90},
                                         {-1, 90},   {150, 90}, {-5, 90}};
    for (const auto& [given, kept] : cases) EXPECT_EQ(JpegEncoder(given, false).quality, kept) << given;
}

TEST(JpegEncoderDecoding, AsksForYCbCr420) {
    // Neither the flag nor the depth changes the answer: the encoder reads 4:2:0 planes, the
    // layout MakeYCbCr420 supplies in the other tests.
    const JpegEncoder encoder(90, false);
    EXPECT_EQ(encoder.DecodeColorspace(true), heif_colorspace_YCbCr);
    EXPECT_EQ(encoder.DecodeColorspace(false), heif_colorspace_YCbCr);
    EXPECT_EQ(encoder.DecodeChroma(true, 10), heif_chroma_420);
    EXPECT_EQ(encoder.DecodeChroma(false, 8), heif_chroma_420);
}

TEST_F(JpegEncoderTest, DecodingOptionsIgnoreTransformationsOnlyWithExif) {
    const EncodedHeif withExif = EncodeHeif({}, Pattern(40));
    // Built with Exif embedding off, yet the HEIF with a block still turns transformations off:
    // the block's presence decides, not the constructor flag.
    const JpegEncoder encoder(90, false);
    for (const bool exif : {true, false}) {
        HeifDecodingOptionsPtr options(heif_decoding_options_alloc());
        // The library's default is remembered instead of assumed, so the case without Exif proves
        // that the field was left alone.
        const uint8_t allocated = options->ignore_transformations;
        encoder.PrepareDecodingOptions(exif ? withExif.handle.get() : PlainHandle(), options.get());
        EXPECT_EQ(options->ignore_transformations, exif ? 1 : allocated);
        EXPECT_EQ(options->convert_hdr_to_8bit, 1);
    }
}

TEST_F(JpegEncoderTest, CopyExifBlockReturnsTheBlockOrNothing) {
    const Bytes block = Pattern(123);
    const EncodedHeif withExif = EncodeHeif({}, block);
    // 7 is an arbitrary marker value: when there is no block, the size argument must keep whatever
    // the caller had in it.
    size_t size = 7;
    EXPECT_EQ(Encoder::CopyExifBlock(PlainHandle(), size), nullptr);
    EXPECT_EQ(size, 7u);
    EXPECT_FALSE(Encoder::HasExifBlock(PlainHandle()));
    const auto copy = Encoder::CopyExifBlock(withExif.handle.get(), size);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Encoder::HasExifBlock(withExif.handle.get()));
    EXPECT_EQ(Bytes(copy.get(), copy.get() + size), block);
}

TEST_F(JpegEncoderTest, ExifBlockOf5To7999BytesGoesIntoApp1WithoutItsOffsetField) {
    const auto image = MakeYCbCr420(16, 16, kGradient, kBlueish, kReddish);
    // The first four bytes are the offset field and are not written. A block of 4 leaves nothing,
    // 5 leaves a one-byte payload, 7999 leaves 7995 bytes, and 8000 is the first size to be left
    // out.
    const std::pair<size_t, bool> cases[] = {{4, false}, {5, true}, {7999, true}, {8000, false}};
    for (const auto& [size, written] : cases) {
        const Bytes block = Pattern(size);
        const EncodedHeif heif = EncodeHeif({}, block);
        const auto app1 = SegmentsWithMarker(EncodeToBytes(heif.handle.get(), image.get(), true), 0xE1);
        ASSERT_EQ(app1.size(), written ? 1u : 0u) << size;
        if (written) {
            EXPECT_EQ(app1[0].payload, Bytes(block.begin() + 4, block.end())) << size;
        }
    }
}

TEST_F(JpegEncoderTest, WithoutEmbedExifNoApp1ButStillTheIccProfile) {
    const Bytes profile = Pattern(300);
    // 100 bytes of Exif lies within the size range that gets written, so only the constructor flag
    // can explain the absent APP1 segment.
    const EncodedHeif heif = EncodeHeif(profile, Pattern(100));
    const auto image = MakeYCbCr420(16, 16, kGradient, kBlueish, kReddish);
    const Bytes jpeg = EncodeToBytes(heif.handle.get(), image.get(), false);
    EXPECT_TRUE(SegmentsWithMarker(jpeg, 0xE1).empty());
    const auto app2 = SegmentsWithMarker(jpeg, 0xE2);
    ASSERT_EQ(app2.size(), 1u);
    EXPECT_EQ(Bytes(app2[0].payload.begin() + 14, app2[0].payload.end()), profile);
}

TEST_F(JpegEncoderTest, IccProfileSplitIntoChunksOf65519Bytes) {
    const auto image = MakeYCbCr420(16, 16, kGradient, kBlueish, kReddish);
    // A segment's 16-bit length counts its own two bytes, leaving 65533 for the payload; the
    // 14-byte ICC header reduces that to 65519. So 140000 splits into 65519 + 65519 + 8962, and
    // 65520 leaves a last chunk of one byte.
    const std::pair<size_t, std::vector<size_t>> cases[] = {
        {164, {164}}, {65519, {65519}}, {65520, {65519, 1}}, {140000, {65519, 65519, 8962}}};
    for (const auto& [size, chunks] : cases) {
        const Bytes profile = Pattern(size);
        const EncodedHeif heif = EncodeHeif(profile, {});
        const auto app2 = SegmentsWithMarker(EncodeToBytes(heif.handle.get(), image.get(), false), 0xE2);
        ASSERT_EQ(app2.size(), chunks.size()) << size;
        Bytes joined;
        for (size_t i = 0; i < app2.size(); ++i) {
            const Bytes& payload = app2[i].payload;
            ASSERT_EQ(payload.size(), chunks[i] + 14) << size;
            // The header is the 12-byte name including its NUL, then the chunk number counted from
            // 1, then the total number of chunks.
            EXPECT_EQ(std::memcmp(payload.data(), "ICC_PROFILE\0", 12), 0);
            EXPECT_EQ(payload[12], i + 1);
            EXPECT_EQ(payload[13], chunks.size());
            joined.insert(joined.end(), payload.begin() + 14, payload.end());
        }
        EXPECT_EQ(joined, profile) << size;
    }
}

TEST_F(JpegEncoderTest, OddSizeTakesTheLastChromaSamples) {
    const SampleAt cb = [](int x, int y) { return static_cast<uint8_t>(40 + 80 * x + 10 * y); };
    const SampleAt cr = [](int x, int y) { return static_cast<uint8_t>(220 - 60 * x - 20 * y); };
    // A 5x3 image has 3x2 chroma samples, so the last column and row use samples that cover less
    // than a full 2x2 block. Pixel (4,2) must show cb(2,1) = 210 and cr(2,1) = 80. Flat luma and
    // quality 100 keep the coding error within the small tolerances.
    const auto image = MakeYCbCr420(
        5, 3, [](int, int) { return uint8_t{120}; }, cb, cr);
    const DecodedJpeg decoded =
        DecodeJpeg(EncodeToBytes(PlainHandle(), image.get(), false, 100), JCS_YCbCr, false);
    ASSERT_TRUE(decoded.ok);
    ASSERT_EQ(decoded.width, 5);
    ASSERT_EQ(decoded.height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const uint8_t* pixel = &decoded.samples[static_cast<size_t>((y * 5 + x) * 3)];
            EXPECT_NEAR(pixel[0], 120, 1);
            EXPECT_NEAR(pixel[1], cb(x / 2, y / 2), 2) << x << "," << y;
            EXPECT_NEAR(pixel[2], cr(x / 2, y / 2), 2) << x << "," << y;
        }
}

TEST_F(JpegEncoderTest, PlanesWrittenDirectlyGiveTheSameBytesAsRepeatedChromaRows) {
    // 4:2:0 JPEG is coded in blocks of 16x16 pixels. 16x16 and 64x48 fill them exactly, while the
    // others need padding at the right and bottom edges, which must match the reference byte for
    // byte.
    const std::pair<int, int> sizes[] = {{1, 1},  {2, 2},   {5, 3},   {16, 16},
                                         {17, 9}, {33, 47}, {64, 48}, {451, 333}};
    for (const auto& [width, height] : sizes) {
        const auto image = MakeYCbCr420(width, height, kGradient, kBlueish, kReddish);
        for (const int quality : {10, 90, 100}) {
            EXPECT_EQ(EncodeToBytes(PlainHandle(), image.get(), false, quality),
                      EncodeInterleavedReference(image.get(), quality))
                << width << "x" << height << " q" << quality;
        }
    }
}

TEST_F(JpegEncoderTest, ImageOfMoreThan8BitsIsRefusedAndLeavesNoFile) {
    const auto image = MakeYCbCr420(16, 16, kGradient, kBlueish, kReddish, 10);
    ScratchFolder folder;
    JpegEncoder encoder(90, false);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(encoder.Encode(PlainHandle(), image.get(), folder.File("out.jpg")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "JPEG writer cannot handle image with >8 bpp.\n");
    EXPECT_EQ(folder.EntryCount(), 0u);
}

TEST_F(JpegEncoderTest, LibraryErrorPrintsItsMessageAndLeavesNoFile) {
    // One pixel wider than libjpeg allows, so the error comes from the library and not from the
    // encoder's own checks. A height of 2 keeps the image small.
    const auto image = MakeYCbCr420(65501, 2, kGradient, kBlueish, kReddish);
    ScratchFolder folder;
    JpegEncoder encoder(90, false);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(encoder.Encode(PlainHandle(), image.get(), folder.File("out.jpg")));
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("Maximum supported image dimension is 65500 pixels"),
        std::string::npos);
    EXPECT_EQ(folder.EntryCount(), 0u);
}

TEST_F(JpegEncoderTest, UnopenableFileNamesTheFileAndTheReason) {
    const auto image = MakeYCbCr420(16, 16, kGradient, kBlueish, kReddish);
    ScratchFolder folder;
    // The folder "missing" is never created, so opening the file fails with the system's "No such
    // file or directory" text, which the message must repeat after the full path.
    const std::string name = folder.File("missing/out.jpg");
    JpegEncoder encoder(90, false);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(encoder.Encode(PlainHandle(), image.get(), name));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Can't open " + name + ": No such file or directory\n");
}
