/*
 * Checks that overlay images which place a picture at a negative offset are recognised and
 * refused, at three depths. Raw description bytes go to HasNegativeOverlayOffset, whole files go
 * to DerivedImageGuard, which answers per item id, and OrmiloJpg runs the full conversion, where
 * the refusal has to surface as a decoding failure. The files are fixtures or are muxed on the
 * spot from a fixture's coded images. Accepted inputs stand beside the refused ones, so that a
 * guard which refuses too much fails as well.
 */
#include "heif/DerivedImageGuard.h"
#include "heif/OverlayGuard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixtures/HeifMuxer.h"
#include "common/HeifTestImage.h"
#include "common/JpegTestEncoder.h"
#include "common/JpegTestFile.h"
#include "common/ScratchFolder.h"
#include "common/TestPaths.h"
#include "heif/heif_convert.h"

using ormilo::fixtures::OverlayDescription;
using ormilo::test::FixturePath;

TEST(OverlayGuard, FindsNegativeOffsetsInBothFieldWidths) {
    using Offsets = std::vector<std::pair<int32_t, int32_t>>;
    // The value 70000 lies outside the signed 16-bit range of -32768 to 32767, so those rows need
    // the 32-bit fields. The rows with -1 test one axis at a time with the value closest to the
    // allowed side. An empty list and a cut header count as not negative.
    const std::tuple<const char*, std::vector<uint8_t>, bool> cases[] = {
        {"16-bit, all at or after the origin", OverlayDescription(192, 96, Offsets{{0, 0}, {64, 16}}), false},
        {"16-bit, both negative", OverlayDescription(160, 96, Offsets{{-32, -16}, {40, 8}}), true},
        {"16-bit, vertical only", OverlayDescription(160, 96, Offsets{{0, 0}, {0, -1}}), true},
        {"16-bit, horizontal only", OverlayDescription(160, 96, Offsets{{-1, 0}}), true},
        {"32-bit, negative", OverlayDescription(160, 96, Offsets{{-70000, 5}}), true},
        {"32-bit, large positive", OverlayDescription(160, 96, Offsets{{70000, 0}}), false},
        {"no offsets", OverlayDescription(160, 96, Offsets{}), false},
        {"cut inside the header", {0, 0, 0, 0, 0}, false},
    };
    for (const auto& [name, description, negative] : cases)
        EXPECT_EQ(HasNegativeOverlayOffset(description), negative) << name;
}

TEST(OverlayGuard, RefusesOnlyTheOverlayItemWithNegativeOffsets) {
    const DerivedImageGuard negative(FixturePath("overlay_negative.heic").c_str());
    EXPECT_TRUE(negative.Refuses(3));
    EXPECT_FALSE(negative.Refuses(1));
    EXPECT_FALSE(negative.Refuses(2));
    const DerivedImageGuard positive(FixturePath("overlay_positive.heic").c_str());
    EXPECT_FALSE(positive.Refuses(3));
    const DerivedImageGuard plain(FixturePath("three_images.heic").c_str());
    for (uint32_t id = 1; id <= 3; ++id) EXPECT_FALSE(plain.Refuses(id));
}

TEST(OverlayGuard, ReadsAnOverlayDescriptionStoredAfterTheMetaBox) {
    using namespace ormilo::fixtures;
    const std::vector<CodedImage> images = ReadCodedImages(FixturePath("three_images.heic"));
    MuxFile file;
    file.primary = 2;
    // Item 2 is built from item 1 alone and places it at (0, -8), so a single negative vertical
    // offset has to be enough.
    file.items = {
        ImageItem(1, images[0], true),
        {2, "iovl", false, {{ImageSpatialExtents(96, 96), false}}, OverlayDescription(96, 96, {{0, -8}})}};
    file.references = {{"dimg", 2, {1}}};
    ormilo::test::ScratchFolder folder;
    const std::string path = folder.File("overlay_in_mdat.heic");
    ormilo::test::WriteBytes(path, WriteHeif(file));
    EXPECT_TRUE(DerivedImageGuard(path.c_str()).Refuses(2));
}

TEST(OverlayGuard, NegativeOverlayIsADecodingFailureOfThatImage) {
    ormilo::test::ScratchFolder folder;
    const std::string output = folder.File("temp.hevc");
    std::vector<std::string> written;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(OrmiloJpg(FixturePath("overlay_negative.heic").c_str(), output.c_str(), written, 90, false));
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "Could not decode image: 0: Overlay image places an image at a negative offset, which this libheif "
        "release cannot decode safely\n");
    // The output path is listed although the conversion failed and the folder is empty, so an
    // entry in written does not prove that a file exists.
    EXPECT_THAT(written, testing::ElementsAre(output));
    EXPECT_EQ(folder.EntryCount(), 0u);
}

TEST(OverlayGuard, OverlayAtNonNegativeOffsetsDecodesAsBefore) {
    ormilo::test::ScratchFolder folder;
    const std::string output = folder.File("temp.hevc");
    std::vector<std::string> written;
    const std::string source = FixturePath("overlay_positive.heic");
    ASSERT_TRUE(OrmiloJpg(source.c_str(), output.c_str(), written, 90, false));
    // The JPEG is compared with a direct decode of the same source. JPEG is lossy, so the test
    // asks for a PSNR above 30 instead of equal samples.
    const ormilo::test::RgbImage reference = ormilo::test::DecodeHeifToRgb(source.c_str(), false);
    const ormilo::test::DecodedJpeg decoded =
        ormilo::test::DecodeJpeg(ormilo::test::ReadBytes(output), JCS_RGB);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.width, 192);
    EXPECT_EQ(decoded.height, 96);
    EXPECT_GT(ormilo::test::Psnr(decoded.samples, reference.pixels), 30);
}
