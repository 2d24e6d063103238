/*
 * Converts HEIC files through OrmiloJpg and compares the return value, the console text, the list
 * of written paths and the files on disk with what is expected. Convert wraps the call and
 * captures both output streams, so that messages can be compared word for word. Other helpers
 * decode the resulting JPEG and judge its size, mean colour or likeness to libheif's own decode,
 * since lossy coding rules out an exact pixel comparison. Several tests pin down how further file
 * names come from the output path: a suffix goes in before its last dot.
 */
#include "heif/heif_convert.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/HeifMuxer.h"
#include "common/CommandOutput.h"
#include "common/HeifTestImage.h"
#include "common/JpegTestEncoder.h"
#include "common/JpegTestFile.h"
#include "common/ScratchFolder.h"
#include "common/TestPaths.h"

using namespace ormilo::test;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// What one call of OrmiloJpg left behind. The written list can name a file that was not produced,
// as the failure tests show.
struct Conversion {
    bool result = false;
    std::vector<std::string> written;
    std::string out;
    std::string err;
};

Conversion Convert(const std::filesystem::path& input, const std::string& output, int quality = 90,
                   std::vector<std::string> written = {}) {
    Conversion conversion;
    conversion.written = std::move(written);
    // Capturing has to start before the call and be ended after it: googletest allows one capture
    // per stream at a time, so an unfinished one would break the next Convert.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    conversion.result = OrmiloJpg(input.c_str(), output.c_str(), conversion.written, quality, false);
    conversion.out = testing::internal::GetCapturedStdout();
    conversion.err = testing::internal::GetCapturedStderr();
    return conversion;
}

// RGB output gives three interleaved samples per pixel, which MeanColour counts on.
DecodedJpeg DecodeFile(const std::string& path) { return DecodeJpeg(ReadBytes(path), JCS_RGB); }

// The ICC profile embedded in the file (HEIC or JPEG), as exiftool extracts it; empty when there is none.
Bytes IccProfileByExiftool(const std::string& path) {
    const std::string profile = CommandOutput("exiftool -b -ICC_Profile '" + path + "'");
    return Bytes(profile.begin(), profile.end());
}

// Average colour of a decoded RGB image.
std::array<double, 3> MeanColour(const DecodedJpeg& image) {
    std::array<double, 3> sum{};
    // The index modulo 3 is the channel: samples 0, 3 and 6 are red, 1, 4 and 7 green. A third of
    // the sample count is the number of pixels, the divisor for the mean.
    for (size_t i = 0; i < image.samples.size(); ++i) sum[i % 3] += image.samples[i];
    for (double& channel : sum) channel /= static_cast<double>(image.samples.size() / 3);
    return sum;
}

void ExpectColourJpegOfSize(const std::string& path, int width, int height) {
    const DecodedJpeg image = DecodeFile(path);
    // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
    // line.
    ASSERT_TRUE(image.ok) << path;
    EXPECT_EQ(image.components, 3) << path;
    EXPECT_EQ(image.width, width) << path;
    EXPECT_EQ(image.height, height) << path;
}

void ExpectMatchesLibheifDecode(const std::filesystem::path& source, const std::string& jpeg,
                                bool ignoreTransforms, double minimumPsnr) {
    const RgbImage reference = DecodeHeifToRgb(source.c_str(), ignoreTransforms);
    const DecodedJpeg decoded = DecodeFile(jpeg);
    ASSERT_TRUE(decoded.ok);
    ASSERT_EQ(decoded.width, reference.width);
    ASSERT_EQ(decoded.height, reference.height);
    // The sizes are asserted first because the comparison pairs samples by position. For 8-bit
    // samples, 30 dB corresponds to a root mean square error of about 8 levels and 35 dB to about
    // 4.5.
    EXPECT_GT(Psnr(decoded.samples, reference.pixels), minimumPsnr) << source;
}

}  // namespace

TEST(OrmiloJpg, SingleImageIsWrittenUnderTheOutputPathAndListed) {
    ScratchFolder folder;
    const std::string output = folder.File("temp.hevc");
    const Conversion c = Convert(FixturePath("exif_orientation6.heic"), output);
    EXPECT_TRUE(c.result);
    EXPECT_THAT(c.written, ElementsAre(output));
    EXPECT_EQ(c.out, "File contains 1 images\nWritten to " + output + "\n");
    EXPECT_EQ(c.err, "");
    EXPECT_EQ(folder.EntryCount(), 1u);
    // With an Exif block the image keeps its stored orientation: 128x64 although Orientation is 6.
    ExpectMatchesLibheifDecode(FixturePath("exif_orientation6.heic"), output, true, 35);
}

TEST(OrmiloJpg, SeveralImagesAreNumberedFromOneInLibraryOrder) {
    ScratchFolder folder;
    const Conversion c = Convert(FixturePath("three_images.heic"), folder.File("temp.hevc"));
    EXPECT_TRUE(c.result);
    // The last dot splits temp.hevc into temp and .hevc, and the number goes between them. The
    // content is JPEG whatever the extension says.
    const std::string one = folder.File("temp-1.hevc"), two = folder.File("temp-2.hevc"),
                      three = folder.File("temp-3.hevc");
    EXPECT_THAT(c.written, ElementsAre(one, two, three));
    EXPECT_EQ(c.out, "File contains 3 images\nWritten to " + one + "\nWritten to " + two + "\nWritten to " +
                         three + "\n");
    // Each image has its own pure colour, so a wrong order shows at once. The tolerance of 12
    // levels per channel below takes up the coding loss.
    const std::tuple<std::string, int, int, std::array<double, 3>> expected[] = {
        {one, 64, 64, {255, 0, 0}}, {two, 128, 64, {0, 255, 0}}, {three, 64, 128, {0, 0, 255}}};
    for (const auto& [path, width, height, colour] : expected) {
        const DecodedJpeg image = DecodeFile(path);
        ASSERT_TRUE(image.ok) << path;
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
        const auto mean = MeanColour(image);
        for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(mean[ch], colour[ch], 12) << path << " channel " << ch;
    }
}

TEST(OrmiloJpg, EntriesAlreadyListedStayInFront) {
    ScratchFolder folder;
    const std::string output = folder.File("temp.hevc");
    const Conversion c = Convert(FixturePath("icc_profile.heic"), output, 90, {"earlier"});
    EXPECT_TRUE(c.result);
    EXPECT_THAT(c.written, ElementsAre("earlier", output));
}

TEST(OrmiloJpg, LastDotAnywhereInThePathSplitsTheNames) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder.Path() / "cache.d");
    for (const char* numbered : {"cache-1.d", "cache-2.d", "cache-3.d"})
        std::filesystem::create_directory(folder.Path() / numbered);
    // The file name has no dot, so the last one in the path is that of cache.d. The path splits
    // into cache and .d/temp, and image 1 goes to cache-1.d/temp, in another folder. The numbered
    // folders are created above because a missing folder makes the write fail.
    const std::string output = (folder.Path() / "cache.d" / "temp").string();
    const Conversion c = Convert(FixturePath("three_images.heic"), output);
    EXPECT_TRUE(c.result);
    const std::string base = folder.Path().string() + "/cache";
    EXPECT_THAT(c.written, ElementsAre(base + "-1.d/temp", base + "-2.d/temp", base + "-3.d/temp"));
    for (const std::string& written : c.written) EXPECT_TRUE(std::filesystem::exists(written)) << written;
}

TEST(OrmiloJpg, DepthImageIsWrittenBesideButNotListed) {
    ScratchFolder folder;
    // The depth suffix goes before the last dot in the same way as a number. The file is announced
    // on stdout, but a caller that goes by the list does not learn of it.
    const std::string output = folder.File("temp.hevc"), depth = folder.File("temp-depth.hevc");
    const Conversion c = Convert(FixturePath("depth.heic"), output);
    EXPECT_TRUE(c.result);
    EXPECT_THAT(c.written, ElementsAre(output));
    EXPECT_EQ(c.out,
              "File contains 1 images\nWritten to " + output + "\nDepth image written to " + depth + "\n");
    ExpectColourJpegOfSize(depth, 64, 64);
}

TEST(OrmiloJpg, MissingOutputFolderFailsTheConversionAtTheFirstWrite) {
    ScratchFolder folder;
    const std::string base = folder.File("missing/temp");
    const Conversion c = Convert(FixturePath("three_images.heic"), base + ".hevc");
    EXPECT_FALSE(c.result);
    // A name is listed before its file is opened, so the path that failed stays in the list.
    // Images 2 and 3 are not tried.
    EXPECT_THAT(c.written, ElementsAre(base + "-1.hevc"));
    EXPECT_EQ(c.err, "Can't open " + base + "-1.hevc: No such file or directory\ncould not write image\n");
    EXPECT_EQ(c.out, "File contains 3 images\n");
}

TEST(OrmiloJpg, RefusedInputWritesNothingAndLeavesTheListAlone) {
    ScratchFolder folder;
    // A wrong, an empty and a missing file get the same message from the type check. The truncated
    // file passes that check and fails on reading, where a reason follows the prefix, so the test
    // compares just the start of the message.
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {FixturePath("jpeg_named.heic"), "Input file is not an HEIF/AVIF file\n"},
        {FixturePath("empty.heic"), "Input file is not an HEIF/AVIF file\n"},
        {folder.Path() / "does-not-exist.heic", "Input file is not an HEIF/AVIF file\n"},
        {FixturePath("truncated.heic"), "Could not read HEIF/AVIF file: "},
    };
    for (const auto& [input, message] : cases) {
        const Conversion c = Convert(input, folder.File("temp.hevc"), 90, {"kept"});
        EXPECT_FALSE(c.result) << input;
        EXPECT_THAT(c.err, testing::StartsWith(message)) << input;
        EXPECT_THAT(c.written, ElementsAre("kept")) << input;
        EXPECT_EQ(c.out, "") << input;
        EXPECT_EQ(folder.EntryCount(), 0u) << input;
    }
}

TEST(OrmiloJpg, ThirdPartyBadFilesAreRefused) {
    ORMILO_REQUIRE_SAMPLES();
    ScratchFolder folder;
    const std::pair<const char*, std::string> cases[] = {
        {"lhfz_uaf_heif_context.h_117_1.heic",
         "Could not read HEIF/AVIF file: Invalid input: Non-existing item ID referenced"},
        {"ph_truncated.heic", "Could not read HEIF/AVIF file: Invalid input: Unexpected end of file"},
        {"ph_empty.heic", "Input file is not an HEIF/AVIF file\n"},
    };
    for (const auto& [name, message] : cases) {
        const Conversion c = Convert(SamplePath(name), folder.File("temp.hevc"));
        EXPECT_FALSE(c.result) << name;
        EXPECT_THAT(c.err, testing::StartsWith(message)) << name;
        EXPECT_TRUE(c.written.empty()) << name;
        EXPECT_EQ(folder.EntryCount(), 0u) << name;
    }
}

TEST(OrmiloJpg, FailedDecodeOfTheThirdImageStopsWithItsPosition) {
    using namespace ormilo::fixtures;
    // A new file is built from the coded images of an intact one, so the damage stays within the
    // third image and the container can still be read.
    const std::vector<CodedImage> images = ReadCodedImages(FixturePath("three_images.heic"));
    ASSERT_EQ(images.size(), 3u);
    MuxFile file;
    file.primary = 1;
    for (uint16_t i = 0; i < 3; ++i) file.items.push_back(ImageItem(i + 1, images[i], false));
    file.items[2].data.resize(6);  // a coded image cut inside its first NAL unit
    ScratchFolder folder;
    const std::string source = folder.File("broken.heic");
    WriteBytes(source, WriteHeif(file));
    std::filesystem::create_directory(folder.Path() / "out");
    const std::string base = (folder.Path() / "out" / "temp").string();
    const Conversion c = Convert(source, base + ".hevc");
    EXPECT_FALSE(c.result);
    // The message counts images from zero and the file names count from one, so position 2 is the
    // image meant for temp-3.hevc.
    EXPECT_THAT(c.err, testing::StartsWith("Could not decode image: 2: "));
    // The third name is listed although its file does not exist, because it is added before the
    // image is decoded.
    EXPECT_THAT(c.written, ElementsAre(base + "-1.hevc", base + "-2.hevc", base + "-3.hevc"));
    EXPECT_TRUE(std::filesystem::exists(base + "-1.hevc"));
    EXPECT_TRUE(std::filesystem::exists(base + "-2.hevc"));
    EXPECT_FALSE(std::filesystem::exists(base + "-3.hevc"));
}

TEST(OrmiloJpg, QualityMinusOneMeans100AndOutOfRangeMeans90) {
    ScratchFolder folder;
    // The quality is part of the file name, so the results for -1 and 100 are separate files. The
    // lambda returns a value, which rules out ASSERT macros inside it.
    auto jpegAt = [&](int quality) {
        const std::string output = folder.File("q" + std::to_string(quality) + ".jpg");
        EXPECT_TRUE(Convert(FixturePath("odd_451x333.heic"), output, quality).result);
        return ReadBytes(output);
    };
    EXPECT_EQ(jpegAt(-1), jpegAt(100));
    EXPECT_EQ(jpegAt(150), jpegAt(90));
    // Among negative values just -1 has the special meaning; -5 falls back to 90 like 150 does.
    // Quality 0 is in range and is used as given.
    EXPECT_EQ(jpegAt(-5), jpegAt(90));
    EXPECT_NE(jpegAt(0), jpegAt(90));
}

TEST(OrmiloJpg, DecodedImagesMatchLibheifsOwnDecode) {
    ScratchFolder folder;
    const std::pair<const char*, double> cases[] = {
        {"odd_451x333.heic", 30}, {"ten_bit.heic", 30}, {"grid_4032x3024.heic", 30}};
    for (const auto& [name, psnr] : cases) {
        const std::string output = folder.File(std::string(name) + ".jpg");
        const Conversion c = Convert(FixturePath(name), output);
        EXPECT_TRUE(c.result) << name;
        EXPECT_THAT(c.written, ElementsAre(output));
        // The reference is decoded with the file's own transforms applied, unlike the one for the
        // Exif fixture, so a rotation the conversion left out would show here.
        ExpectMatchesLibheifDecode(FixturePath(name), output, false, psnr);
    }
}

TEST(OrmiloJpg, AlphaChannelIsNotWritten) {
    HeifContextPtr context(heif_context_alloc());
    ASSERT_EQ(heif_context_read_from_file(context.get(), FixturePath("alpha.heic").c_str(), nullptr).code,
              heif_error_Ok);
    heif_image_handle* primary = nullptr;
    ASSERT_EQ(heif_context_get_primary_image_handle(context.get(), &primary).code, heif_error_Ok);
    // Declared after the context, the handle is released before it.
    const HeifHandlePtr handle(primary);
    ASSERT_TRUE(heif_image_handle_has_alpha_channel(handle.get())) << "the fixture must carry an alpha image";

    ScratchFolder folder;
    const std::string output = folder.File("temp.hevc");
    const Conversion c = Convert(FixturePath("alpha.heic"), output);
    EXPECT_TRUE(c.result);
    EXPECT_THAT(c.written, ElementsAre(output));
    // A single entry shows that the alpha image was not written to a file of its own, as a depth
    // image would be.
    EXPECT_EQ(folder.EntryCount(), 1u);
    ExpectColourJpegOfSize(output, 64, 64);
}

// The profile exiftool reads from the JPEG is the one it reads from the HEIC file, in one APP2 segment.
TEST(OrmiloJpg, IccProfileReachesTheJpegIntact) {
    ScratchFolder folder;
    const std::string source = FixturePath("icc_profile.heic");
    const std::string output = folder.File("temp.hevc");
    ASSERT_TRUE(Convert(source, output).result);
    const Bytes sourceProfile = IccProfileByExiftool(source);
    // The fixed size keeps the next comparison from passing on two empty results, which is what
    // the helper gives for files without a profile.
    ASSERT_EQ(sourceProfile.size(), 164u);
    EXPECT_EQ(IccProfileByExiftool(output), sourceProfile);
    const auto app2 = SegmentsWithMarker(ReadBytes(output), 0xE2);
    ASSERT_EQ(app2.size(), 1u);
    // The payload of an ICC segment starts with 14 bytes of header: the 12-byte identifier
    // ICC_PROFILE with its closing zero, then the segment's number and the number of segments.
    EXPECT_EQ(Bytes(app2[0].payload.begin() + 14, app2[0].payload.end()), sourceProfile);
}

TEST(OrmiloJpg, ThirdPartyPhotosConvert) {
    ORMILO_REQUIRE_SAMPLES();
    ScratchFolder folder;
    // The numbers are the count of listed images and 1 or 0 for whether a depth image is expected
    // beside them.
    const std::tuple<const char*, int, int> cases[] = {{"nconf_C004.heic", 10, 0},
                                                       {"nconf_MIAF007.heic", 1, 0},
                                                       {"vips_Example1.heic", 1, 1},
                                                       {"nconf_C006.heic", 1, 0}};
    for (const auto& [name, images, depth] : cases) {
        const Conversion c = Convert(SamplePath(name), folder.File(std::string(name) + ".hevc"));
        EXPECT_TRUE(c.result) << name << c.err;
        EXPECT_EQ(c.written.size(), static_cast<size_t>(images)) << name;
        // The last dot is that of the added .hevc, so vips_Example1.heic.hevc gives
        // vips_Example1.heic-depth.hevc, with the first extension left in the name.
        EXPECT_EQ(std::filesystem::exists(folder.File(std::string(name) + "-depth.hevc")), depth == 1)
            << name;
    }
}
