// Colours and content: the PNG output at 100 % of every decodable sample and fixture matches heif-convert's
// PNG of the same file at a PSNR of at least 35 dB; the files that the installed libheif refuses fail their
// row with its reason.
#include "common/RoadRun.h"
#include "common/RoadTestSupport.h"
#include "common/TestPaths.h"

#include <QFileInfo>
#include <QImage>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <cctype>

using namespace ormilo::test;

namespace {

constexpr double kMinimumPsnr = 35.0;

// libheif 1.18, the first that reads one metadata or auxiliary item referring to two images.
constexpr uint32_t kLibheifReadingSharedReferences = 0x01120000;

struct ColourCase {
    const char* name;
    bool sample;  // from the third-party samples, else a generated fixture
    // ImageMagick's name of the EXIF orientation by which our output is turned beyond heif-convert's: the
    // files whose EXIF Orientation is not matched by a rotation in the container.
    const char* turnReference;
    // Compare both images slightly blurred: for synthetic pictures with hard edges between saturated colours,
    // where the chroma upsampling filters of libheif and of the JPEG decoder, both sound, differ visibly.
    bool smoothFirst = false;
    // The reason libheif gives when it refuses the file, in versions before kLibheifReadingSharedReferences.
    const char* oldLibheifRefusal = nullptr;
};

void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

const ColourCase kCases[] = {
    {"exif_orientation6.heic", false, "RightTop"},
    {"exif_for_two_images.heic", false, "RightTop", false, "Metadata not correctly assigned to image"},
    {"three_images.heic", false, nullptr},
    {"alpha.heic", false, nullptr},
    {"alpha_for_two_images.heic", false, nullptr, false, "Too many auxiliary image references"},
    {"ten_bit.heic", false, nullptr},
    {"icc_profile.heic", false, nullptr},
    {"odd_451x333.heic", false, nullptr},
    {"depth.heic", false, nullptr},
    {"overlay_positive.heic", false, nullptr, true},
    {"grid_4032x3024.heic", false, nullptr},
    {"vips_Example1.heic", true, "RightTop"},
    {"vips_heic-orientation-6.heic", true, nullptr},  // the container turns it as the tag does
    {"ph_pug.heic", true, nullptr},
    {"ph_L_exif_xmp_iptc.heic", true, nullptr},
    {"lh_rainbow-451x461.heic", true, nullptr},
    {"nconf_C004.heic", true, nullptr},
    {"nconf_C006.heic", true, nullptr},
    {"nconf_MIAF002.heic", true, nullptr},
    {"nconf_MIAF007.heic", true, nullptr},
};

class RoadColour : public ::testing::TestWithParam<ColourCase> {};

// heif-convert's PNG of image index of a file of count images.
QString ReferencePath(const ScratchFolder& folder, int index, int count) {
    return count == 1 ? folder.File("ref.png") : folder.File(QString("ref-%1.png").arg(index + 1));
}

// PNG at 100 % into output, with its intermediate files in cache.
ConversionSettings PngSettings(const ScratchFolder& output, const ScratchFolder& cache) {
    ConversionSettings settings;
    settings.SaveSuff = "PNG";
    settings.SavePath = output.Path();
    settings.CachePath = cache.Path();
    return settings;
}

// What the installed libheif does with a file it refuses: heif-convert fails with the library's reason, and
// the road fails the row with the same reason in its diagnostics, leaving no file behind.
void ExpectRefusedByLibheif(const QString& source, const char* reason) {
    const std::string message = std::string("Invalid input: Unspecified: ") + reason;
    ScratchFolder reference, output, cache;
    const ToolResult theirs = RunTool("heif-convert", {source, reference.File("ref.png")});
    EXPECT_NE(theirs.exitCode, 0);
    EXPECT_THAT(theirs.errors.toStdString(), testing::HasSubstr(message));

    testing::internal::CaptureStderr();
    const RowOutcome outcome = ConvertPath(source, PngSettings(output, cache));
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("Could not read HEIF/AVIF file: " + message));
    EXPECT_EQ(outcome.failures.join(',').toStdString(), kConversionFailure);
    EXPECT_EQ(outcome.saved, 0);
    EXPECT_TRUE(outcome.outputs.isEmpty());
    for (const ScratchFolder* folder : {&output, &cache})
        EXPECT_TRUE(folder->Entries().isEmpty()) << folder->Entries().join(',').toStdString();
}

}  // namespace

TEST_P(RoadColour, PngMatchesHeifConvert) {
    const ColourCase& c = GetParam();
    if (c.sample) {
        ORMILO_REQUIRE_SAMPLES();
    }
    if (!HaveTool("heif-convert") || !HaveTool("convert"))
        GTEST_SKIP() << "heif-convert or ImageMagick missing";
    const QString source = Q(c.sample ? SamplePath(c.name).string() : FixturePath(c.name).string());
    ASSERT_TRUE(QFileInfo::exists(source)) << source.toStdString();
    if (c.oldLibheifRefusal && heif_get_version_number() < kLibheifReadingSharedReferences) {
        ExpectRefusedByLibheif(source, c.oldLibheifRefusal);
        return;
    }

    ScratchFolder output, cache, reference;
    if (RunTool("heif-convert", {source, reference.File("ref.png")}).exitCode != 0)
        GTEST_SKIP() << "heif-convert cannot decode " << c.name;
    const RowOutcome outcome = ConvertPath(source, PngSettings(output, cache));
    ASSERT_TRUE(outcome.failures.isEmpty()) << outcome.failures.join(",").toStdString();
    ASSERT_FALSE(outcome.outputs.isEmpty());

    const int count = static_cast<int>(outcome.outputs.size());
    for (int i = 0; i < count; ++i) {
        QString referencePath = ReferencePath(reference, i, count);
        if (c.turnReference) {
            const QStringList turn = {referencePath, "-orient", c.turnReference, "-auto-orient",
                                      referencePath};
            ASSERT_EQ(RunTool("convert", turn).exitCode, 0);
        }
        QString oursPath = outcome.outputs[i];
        if (c.smoothFirst) {
            for (QString* path : {&oursPath, &referencePath}) {
                const QString smooth = *path + ".smooth.png";
                ASSERT_EQ(RunTool("convert", {*path, "-blur", "0x1", smooth}).exitCode, 0);
                *path = smooth;
            }
        }
        const QImage ours(oursPath);
        const QImage theirs(referencePath);
        ASSERT_EQ(ours.size(), theirs.size()) << "image " << i;
        EXPECT_GE(Psnr(ours, theirs), kMinimumPsnr) << "image " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(SamplesAndFixtures, RoadColour, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ColourCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });
