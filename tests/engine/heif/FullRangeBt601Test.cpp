/*
 * Checks the conversion of decoded 4:2:0 YCbCr planes to the full-range BT.601 coding that JFIF
 * expects. Synthetic planes are encoded with the textbook formula for some source matrix and
 * range, converted in place, and compared with the same colours encoded directly as full-range
 * BT.601. Hand-written samples cover the ends of the limited range. The last test works on whole
 * files instead: it compares the JPEG from the complete conversion with one encoded straight from
 * the decoded image.
 */
#include "heif/FullRangeBt601.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "heif/HeifPtr.h"
#include "jpeg/JpegEncoder.h"
#include "common/JpegTestFile.h"
#include "heif/LibheifVersion.h"
#include "common/ScratchFolder.h"
#include "common/TestPaths.h"
#include "heif/heif_convert.h"

namespace {

struct Weights {
    double red, blue;
};
// Only Kr and Kb are stored; green takes the rest up to 1, so BT.601 gives it 1 - 0.299 - 0.114 =
// 0.587.
constexpr Weights kBt601{0.299, 0.114}, kBt709{0.2126, 0.0722}, kBt2020{0.2627, 0.0593};

using Rgb = std::array<double, 3>;  // 0..1
const Rgb kColours[] = {{1, 0, 0},       {0, 1, 0},       {0, 0, 1},       {1, 1, 1}, {0, 0, 0},
                        {0.5, 0.5, 0.5}, {0.8, 0.4, 0.1}, {0.2, 0.6, 0.9}, {1, 1, 0}};

// The textbook YCbCr of a colour: Y = Kr R + Kg G + Kb B, Pb = (B - Y) / (2 (1 - Kb)), Pr = (R - Y) / (2 (1 -
// Kr)).
std::array<int, 3> Encode(const Rgb& rgb, Weights w, bool fullRange) {
    const double y = w.red * rgb[0] + (1 - w.red - w.blue) * rgb[1] + w.blue * rgb[2];
    const double pb = (rgb[2] - y) / (2 * (1 - w.blue)), pr = (rgb[0] - y) / (2 * (1 - w.red));
    // The clamp is needed even for valid colours: pure red in BT.601 has pr = 0.5, and 128 + 255 *
    // 0.5 = 255.5 rounds to 256, one more than a byte holds.
    auto byte = [](double v) { return static_cast<int>(std::clamp(std::lround(v), 0L, 255L)); };
    if (fullRange) return {byte(255 * y), byte(128 + 255 * pb), byte(128 + 255 * pr)};
    // Limited range puts luma in 16..235 and chroma in 16..240, so white becomes 16 + 219 = 235
    // and pb = 0.5 becomes 240.
    return {byte(16 + 219 * y), byte(128 + 224 * pb), byte(128 + 224 * pr)};
}

// A 4:2:0 image of one 2x2 block per colour, side by side, plus an odd last column.
struct Planes {
    int width = 0, height = 2;
    std::vector<uint8_t> y, cb, cr;
};

Planes Blocks(Weights w, bool fullRange) {
    Planes p;
    const size_t count = std::size(kColours);
    // Nine colours give a width of 19, and the chroma planes then need (19 + 1) / 2 = 10 columns,
    // which is count + 1.
    p.width = static_cast<int>(count) * 2 + 1;
    p.y.resize(static_cast<size_t>(p.width) * 2);
    p.cb.resize(count + 1);
    p.cr.resize(count + 1);
    // The extra pass with i == count repeats the last colour for the odd column. There the bound
    // on dx keeps luma column 18 and drops column 19, which would run into the next row.
    for (size_t i = 0; i <= count; ++i) {
        const auto [y, cb, cr] = Encode(kColours[std::min(i, count - 1)], w, fullRange);
        p.cb[i] = static_cast<uint8_t>(cb);
        p.cr[i] = static_cast<uint8_t>(cr);
        for (size_t dx = 0; dx < 2 && i * 2 + dx < static_cast<size_t>(p.width); ++dx)
            for (size_t row = 0; row < 2; ++row) p.y[row * p.width + i * 2 + dx] = static_cast<uint8_t>(y);
    }
    return p;
}

void Convert(const YCbCrCoding& coding, Planes& p) {
    // Two luma rows share a single chroma row, so there is no second chroma row for a stride to
    // reach and 0 will do.
    ConvertToFullRangeBt601(coding, p.width, p.height, {p.y.data(), p.width}, {p.cb.data(), 0},
                            {p.cr.data(), 0});
}

}  // namespace

TEST(FullRangeBt601, KnowsWhatNeedsNoConversion) {
    // Each coding is {matrixCoefficients, fullRange}. Codes 5 and 6 share the BT.601 weights, and
    // 2, unspecified, is taken as BT.601 as well. The matrix alone does not decide: 6 in limited
    // range still needs converting.
    const std::pair<YCbCrCoding, bool> cases[] = {{{6, true}, true},   {{5, true}, true},  {{2, true}, true},
                                                  {{6, false}, false}, {{1, true}, false}, {{9, true}, false},
                                                  {{9, false}, false}, {{0, true}, false}};
    for (const auto& [coding, already] : cases)
        EXPECT_EQ(IsFullRangeBt601(coding), already) << coding.matrixCoefficients << " " << coding.fullRange;
}

TEST(FullRangeBt601, ConvertsKnownColoursToJfifValues) {
    const std::tuple<const char*, Weights, YCbCrCoding> cases[] = {
        {"BT.601 limited range", kBt601, {6, false}},
        {"BT.709 full range", kBt709, {1, true}},
        {"BT.709 limited range", kBt709, {1, false}},
        {"BT.2020 non-constant luminance, limited range", kBt2020, {9, false}},
    };
    for (const auto& [name, weights, coding] : cases) {
        Planes planes = Blocks(weights, coding.fullRange);
        Convert(coding, planes);
        for (size_t i = 0; i < std::size(kColours); ++i) {
            const auto [y, cb, cr] = Encode(kColours[i], kBt601, true);
            // Both the source planes and the expected values were rounded to bytes, and one
            // limited-range luma step is 255 / 219, about 1.16 full-range steps, so exact equality
            // cannot be asked for. This reads the top left pixel of the block and the next check
            // the bottom right one, which covers both rows and both columns.
            EXPECT_NEAR(planes.y[i * 2], y, 2) << name << " colour " << i;
            EXPECT_NEAR(planes.y[planes.width + i * 2 + 1], y, 2) << name << " colour " << i;
            EXPECT_NEAR(planes.cb[i], cb, 2) << name << " colour " << i;
            EXPECT_NEAR(planes.cr[i], cr, 2) << name << " colour " << i;
        }
    }
}

TEST(FullRangeBt601, LimitedRangeExtremesReachTheFullRange) {
    Planes p;
    p.width = 3;
    p.height = 3;
    // The third row holds 0 and 255, outside the limited range. They scale to about -19 and 278
    // and must be clamped, not wrapped. 126 becomes (126 - 16) * 255 / 219 = 128.
    p.y = {16, 235, 126, 16, 235, 126, 0, 255, 126};
    p.cb = {128, 240, 16, 128};
    p.cr = {128, 16, 240, 128};
    ConvertToFullRangeBt601({6, false}, 3, 3, {p.y.data(), 3}, {p.cb.data(), 2}, {p.cr.data(), 2});
    EXPECT_EQ(p.y, (std::vector<uint8_t>{0, 255, 128, 0, 255, 128, 0, 255, 128}));
    // The ends are not symmetric: 240 gives 128 + 112 * 255 / 224 = 255.5, which is held at 255,
    // while 16 gives 0.5, which rounds up to 1.
    EXPECT_EQ(p.cb, (std::vector<uint8_t>{128, 255, 1, 128}));
    EXPECT_EQ(p.cr, (std::vector<uint8_t>{128, 1, 255, 128}));
}

TEST(FullRangeBt601, BeforeLibheif119TheWrittenJpegHoldsTheDecodedPlanesUnchanged) {
    if (!LibheifOlderThan(1, 19)) GTEST_SKIP() << "libheif 1.19 or later converts nothing itself";
    ormilo::test::ScratchFolder folder;
    for (const char* name : {"odd_451x333.heic", "exif_orientation6.heic", "ten_bit.heic"}) {
        const std::string source = ormilo::test::FixturePath(name);
        std::vector<std::string> written;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(OrmiloJpg(source.c_str(), folder.File("converted.jpg").c_str(), written, 90, false));
        testing::internal::GetCapturedStdout();

        // The second route decodes the same file to 4:2:0 YCbCr and hands the image to the encoder
        // with no conversion in between.
        HeifContextPtr context(heif_context_alloc());
        ASSERT_EQ(heif_context_read_from_file(context.get(), source.c_str(), nullptr).code, heif_error_Ok);
        heif_image_handle* rawHandle = nullptr;
        heif_context_get_primary_image_handle(context.get(), &rawHandle);
        const HeifHandlePtr handle(rawHandle);
        // Quality and flag must equal those passed to OrmiloJpg above, or the two files would
        // differ for reasons unrelated to the planes.
        JpegEncoder encoder(90, false);
        HeifDecodingOptionsPtr options(heif_decoding_options_alloc());
        encoder.PrepareDecodingOptions(handle.get(), options.get());
        heif_image* rawImage = nullptr;
        ASSERT_EQ(
            heif_decode_image(handle.get(), &rawImage, heif_colorspace_YCbCr, heif_chroma_420, options.get())
                .code,
            heif_error_Ok);
        const HeifImagePtr image(rawImage);
        ASSERT_TRUE(encoder.Encode(handle.get(), image.get(), folder.File("direct.jpg")));
        EXPECT_EQ(ormilo::test::ReadBytes(folder.File("converted.jpg")),
                  ormilo::test::ReadBytes(folder.File("direct.jpg")))
            << name;
    }
}
