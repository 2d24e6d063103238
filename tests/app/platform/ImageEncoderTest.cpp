/*
 * Encodes synthetic pictures and checks the results with outside tools as well as with the
 * project's decoder, so that a mistake shared by encoder and decoder cannot cancel out. One table
 * states what to expect of each type, and both the parameterised tests and several loops read it,
 * so a new row extends them all. The other tests pin down single properties, such as the JPEG
 * header layout, the effect of quality and the treatment of alpha and colour profiles.
 */
#include "common/ExternalTool.h"
#include "platform/ImageDecoder.h"
#include "platform/ImageEncoder.h"
#include "common/PixelCompare.h"
#include "common/TestFiles.h"
#include "common/TestImages.h"
#include "common/TestPaths.h"

#include <QColorSpace>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TypeCase {
    ImageType type;
    const char* extension;
    const char* magickFormat;  // what `identify` names it
    bool holdsIcc;
    int largestDifference;  // per sample, 0..255, after decoding
};

// Lossless types allow no difference, while JPEG and JPEG 2000 get a margin. The extension JPEG
// belongs to JPEG 2000 here and JPG to ordinary JPEG. magickFormat also names the test instances,
// so it must be unique and hold only letters, digits and underscores.
const TypeCase kTypes[] = {
    {ImageType::Jpg, "JPG", "JPEG", true, 40},  {ImageType::Png, "PNG", "PNG", true, 0},
    {ImageType::Bmp, "BMP", "BMP3", false, 0},  {ImageType::Jpeg2000, "JPEG", "JP2", true, 16},
    {ImageType::Tiff, "TIFF", "TIFF", true, 0},
};

// SetUp runs again for each test and type and leaves the same encoded bytes in memory and on disk:
// outside tools read path_, the project's decoder reads encoded_. If an assertion fails there, the
// test body does not run.
class EncodedTypes : public testing::TestWithParam<TypeCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The unequal odd sides expose swapped dimensions and padding mistakes: a row of 97 RGB
        // pixels takes 291 bytes, which is not a multiple of 4.
        source_ = PhotoLikeImage(97, 61);
        ASSERT_TRUE(EncodeImage(source_, GetParam().type, 95, encoded_));
        path_ = dir_.filePath(QString("out.") + GetParam().extension);
        ASSERT_TRUE(WriteBytes(path_, encoded_));
    }

    QTemporaryDir dir_;
    QImage source_;
    QByteArray encoded_;
    QString path_;
};

TEST_P(EncodedTypes, ImageMagickIdentifiesTheTypeAndSize) {
    const ToolResult identified = RunTool("identify", {"-format", "%m %w %h", path_});
    ASSERT_EQ(identified.exitCode, 0);
    EXPECT_EQ(identified.output, QByteArray(GetParam().magickFormat) + " 97 61");
}

TEST_P(EncodedTypes, PixelsSurviveAnIndependentDecoder) {
    const PixelDifference difference = ComparePixels(source_, DecodeWithImageMagick(path_, 97, 61));
    EXPECT_LE(difference.largest, GetParam().largestDifference);
    // The mean is held much tighter than the peak: for JPEG one sample may be off by 40, but the
    // average only by 5. For lossless types both limits are 0.
    EXPECT_LE(difference.mean, GetParam().largestDifference / 8.0);
}

TEST_P(EncodedTypes, IccProfileIsCarriedWhereTheTypeHoldsOne) {
    const QByteArray profile = IccProfileByExiftool(path_);
    if (GetParam().holdsIcc) {
        EXPECT_EQ(profile, source_.colorSpace().iccProfile());
    } else {
        // A type with no place for a profile is still checked, as none may turn up in the file.
        EXPECT_TRUE(profile.isEmpty());
    }
}

TEST_P(EncodedTypes, OwnDecoderRestoresPixelsAndColourSpace) {
    const QImage decoded = DecodeImageData(encoded_);
    ASSERT_FALSE(decoded.isNull());
    EXPECT_LE(ComparePixels(source_, decoded).largest, GetParam().largestDifference);
    if (GetParam().holdsIcc) {
        EXPECT_EQ(decoded.colorSpace(), source_.colorSpace());
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, EncodedTypes, testing::ValuesIn(kTypes),
                         [](const auto& info) { return std::string(info.param.magickFormat); });

// Whatever the pixel format handed in, every type keeps the pixels and the profile it can hold; a grey
// image's profile (an RGB one in Qt) is left out, as a grey file cannot use it.
class InputFormats : public testing::TestWithParam<QImage::Format> {};

TEST_P(InputFormats, EveryTypeKeepsThePixelsAndAFittingProfile) {
    QTemporaryDir dir;
    // ThresholdDither takes the nearest colour without spreading the error, so the indexed image
    // gets flat areas and not dither noise.
    const QImage source = PhotoLikeImage(37, 23).convertToFormat(GetParam(), Qt::ThresholdDither);
    // True for 8-bit and 16-bit grey. An indexed image has its own colour model, so its profile is
    // still expected in the file.
    const bool grey = source.pixelFormat().colorModel() == QPixelFormat::Grayscale;
    for (const TypeCase& type : kTypes) {
        QByteArray out;
        ASSERT_TRUE(EncodeImage(source, type.type, 95, out)) << type.extension;
        const QString path = dir.filePath(QString("in.") + type.extension);
        // The limit below is 1 for the lossless types, 1 + 40 / 4 = 11 for JPEG and 1 + 16 / 4 = 5
        // for JPEG 2000.
        ASSERT_TRUE(WriteBytes(path, out));
        // On average: 16-bit samples round to 8 bits either way, and 256 posterised colours are hard on JPEG.
        EXPECT_LE(ComparePixels(source, DecodeWithImageMagick(path, 37, 23)).mean,
                  1 + type.largestDifference / 4.0)
            << type.extension;
        const QByteArray profile = type.holdsIcc && !grey ? source.colorSpace().iccProfile() : QByteArray();
        EXPECT_EQ(IccProfileByExiftool(path), profile) << type.extension;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, InputFormats,
                         testing::Values(QImage::Format_Grayscale8, QImage::Format_Grayscale16,
                                         QImage::Format_Indexed8, QImage::Format_RGB888,
                                         QImage::Format_RGBA64, QImage::Format_ARGB32_Premultiplied),
                         [](const auto& info) { return std::to_string(int(info.param)); });

// JPEG has no alpha: a half-transparent pixel keeps its own colour, not the darker premultiplied one.
TEST(ImageEncoder, JpegOfHalfTransparentImageKeepsItsColours) {
    for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(QColor(200, 100, 50, 128));
        QByteArray out;
        ASSERT_TRUE(EncodeImage(image.convertToFormat(format), ImageType::Jpg, 95, out));
        const QColor decoded = DecodeImageData(out).pixelColor(8, 8);
        // At alpha 128 the premultiplied red would be about 200 * 128 / 255 = 100, far outside the
        // tolerance. The 3 levels leave room for JPEG loss and for rounding when the alpha is
        // divided out.
        EXPECT_NEAR(decoded.red(), 200, 3) << int(format);
        EXPECT_NEAR(decoded.green(), 100, 3) << int(format);
        EXPECT_NEAR(decoded.blue(), 50, 3) << int(format);
    }
}

TEST(ImageEncoder, RefusesANullImage) {
    QByteArray out;
    for (const TypeCase& type : kTypes) EXPECT_FALSE(EncodeImage(QImage(), type.type, 90, out));
}

// The EXIF insertion replaces the first 20 bytes: the start-of-image marker and an 18-byte JFIF segment.
TEST(ImageEncoder, JpegBeginsWithStartOfImageAndJfifSegment) {
    QByteArray out;
    ASSERT_TRUE(EncodeImage(PhotoLikeImage(40, 30), ImageType::Jpg, 80, out));
    // The length 11 is given because the literal contains zero bytes, and a plain C string would
    // stop at the first one. The segment length 00 10 is 16 and does not count the two marker
    // bytes, which makes the 18 bytes replaced later.
    EXPECT_TRUE(out.startsWith(QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11)));
    // Offset 20 is the first byte after the JFIF segment. FF E1 there would mean that the encoder
    // had already written a segment of the kind used for EXIF.
    EXPECT_NE(out.mid(20, 2), QByteArray("\xFF\xE1", 2));
}

TEST(ImageEncoder, JpegQualitySetsTheCompression) {
    const QImage image = PhotoLikeImage(200, 150);
    QByteArray low, high;
    ASSERT_TRUE(EncodeImage(image, ImageType::Jpg, 10, low));
    ASSERT_TRUE(EncodeImage(image, ImageType::Jpg, 100, high));
    // More than a factor of two is asked for, so a quality that is ignored or hardly used fails.
    // The larger file must also be closer to the source.
    EXPECT_LT(low.size() * 2, high.size());
    EXPECT_LT(ComparePixels(image, DecodeImageData(high)).mean,
              ComparePixels(image, DecodeImageData(low)).mean);
}

TEST(ImageEncoder, ImageWithoutColourSpaceGetsNoProfile) {
    QImage image = PhotoLikeImage(20, 10);
    // A default QColorSpace is invalid, so this drops the tag and leaves the pixels alone. The
    // encoder must not put in a profile of its own, such as sRGB.
    image.setColorSpace(QColorSpace());
    QTemporaryDir dir;
    for (ImageType type : {ImageType::Jpg, ImageType::Png, ImageType::Tiff, ImageType::Jpeg2000}) {
        QByteArray out;
        ASSERT_TRUE(EncodeImage(image, type, 90, out));
        const QString path = dir.filePath("plain");
        ASSERT_TRUE(WriteBytes(path, out));
        EXPECT_TRUE(IccProfileByExiftool(path).isEmpty()) << int(type);
    }
}

TEST(ImageEncoder, TiffIsReadByLibtiff) {
    QTemporaryDir dir;
    QByteArray out;
    ASSERT_TRUE(EncodeImage(PhotoLikeImage(33, 17), ImageType::Tiff, 90, out));
    const QString path = dir.filePath("out.TIFF");
    ASSERT_TRUE(WriteBytes(path, out));
    const ToolResult info = RunTool("tiffinfo", {path});
    ASSERT_EQ(info.exitCode, 0);
    EXPECT_TRUE(info.output.contains("Image Width: 33 Image Length: 17"));
    EXPECT_TRUE(info.output.contains("Samples/Pixel: 3"));
    EXPECT_TRUE(info.output.contains("ICC Profile: <present>"));
}

// A real profile (the sample's own, as heif-convert extracts it) survives decoding and every type that holds
// one.
TEST(ImageEncoder, SampleProfileSurvivesEveryTypeThatHoldsOne) {
    ORMILO_REQUIRE_SAMPLES();
    QTemporaryDir dir;
    const QString png = dir.filePath("rainbow.png");
    const QString heic = QString::fromStdString(ormilo::test::SamplePath("lh_rainbow-451x461.heic").string());
    ASSERT_EQ(RunTool("heif-convert", {heic, png}).exitCode, 0);
    const QByteArray sampleProfile = IccProfileByExiftool(png);
    // With an empty reference the comparisons below would pass even if the profile were lost
    // everywhere.
    ASSERT_FALSE(sampleProfile.isEmpty());

    const QImage decoded = DecodeImageFile(png);
    ASSERT_FALSE(decoded.isNull());
    // Checked before encoding, so that a profile lost or rewritten while decoding is not mistaken
    // for an encoder failure.
    EXPECT_EQ(decoded.colorSpace().iccProfile(), sampleProfile);
    for (const TypeCase& type : kTypes) {
        if (!type.holdsIcc) continue;
        QByteArray out;
        ASSERT_TRUE(EncodeImage(decoded, type.type, 90, out));
        const QString path = dir.filePath(QString("rainbow.") + type.extension);
        ASSERT_TRUE(WriteBytes(path, out));
        EXPECT_EQ(IccProfileByExiftool(path), sampleProfile) << type.extension;
    }
}

}  // namespace
