// The EXIF Orientation of HEIF Exif blocks, as the engine reports it, and the turning of pixels upright,
// checked against exiftool and ImageMagick.
#include "exif/ExifBlockOrientation.h"
#include "road/ExifOrientation.h"
#include "platform/ImageEncoder.h"
#include "platform/JpegReader.h"
#include "heif/heif_convert.h"
#include "common/RoadTestSupport.h"
#include "common/TestImages.h"
#include "common/TestPaths.h"

#include <QColorSpace>
#include <QImage>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace ormilo::test;

namespace {

// A TIFF structure whose IFD0 holds one SHORT entry with the tag and value.
std::vector<std::uint8_t> TiffWithShort(bool intel, std::uint16_t tag, std::uint16_t value) {
    std::vector<std::uint8_t> bytes;
    const auto put16 = [&](std::uint16_t v) {
        if (intel)
            bytes.insert(bytes.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
        else
            bytes.insert(bytes.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
    };
    // Builds on put16 by choosing which half goes first: 8 becomes 08 00 00 00 for Intel order and
    // 00 00 00 08 for Motorola order.
    const auto put32 = [&](std::uint32_t v) {
        put16(intel ? std::uint16_t(v) : std::uint16_t(v >> 16));
        put16(intel ? std::uint16_t(v >> 16) : std::uint16_t(v));
    };
    bytes.insert(bytes.end(), intel ? std::initializer_list<std::uint8_t>{'I', 'I'}
                                    : std::initializer_list<std::uint8_t>{'M', 'M'});
    // The TIFF header is the two order letters, the number 42 and the offset of IFD0. That offset
    // is 8 because the header takes 2 + 2 + 4 bytes; the entry count of 1 follows at once.
    put16(42);
    put32(8);
    put16(1);
    put16(tag);
    put16(3);  // SHORT
    put32(1);
    // A SHORT fills the first two bytes of the four-byte value field in either byte order, so the
    // padding comes after it. Writing the value with put32 would put it in the wrong half for
    // Motorola order.
    put16(value);
    put16(0);
    put32(0);
    return bytes;
}

// A HEIF Exif block: the 4-byte offset to the TIFF header, then what lies before it and the TIFF itself.
std::vector<std::uint8_t> HeifExifBlock(std::uint32_t offset, const std::vector<std::uint8_t>& beforeTiff,
                                        const std::vector<std::uint8_t>& tiff) {
    // The offset is big-endian whatever byte order the TIFF structure uses, and it counts from the
    // end of these four bytes.
    std::vector<std::uint8_t> block = {std::uint8_t(offset >> 24), std::uint8_t(offset >> 16),
                                       std::uint8_t(offset >> 8), std::uint8_t(offset)};
    block.insert(block.end(), beforeTiff.begin(), beforeTiff.end());
    block.insert(block.end(), tiff.begin(), tiff.end());
    return block;
}

const std::vector<std::uint8_t> kExifHeader = {'E', 'x', 'i', 'f', 0, 0};

// The Orientations that the engine reports while converting the file.
std::vector<int> EngineOrientations(const std::string& path) {
    // The result of OrmiloJpg is not looked at: a file it cannot open shows as an empty list. The
    // intermediate files go to the scratch folder.
    ScratchFolder folder;
    std::vector<std::string> written;
    std::vector<int> orientations;
    // Keeps the engine's output out of the test log. GoogleTest allows one capture per stream at a
    // time, so both must be ended below before the next call can start its own.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    OrmiloJpg(path.c_str(), folder.File("temp.hevc").toStdString().c_str(), written, 90, false, orientations);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return orientations;
}

int Orientation(const std::vector<std::uint8_t>& block) {
    return ExifBlockOrientation(block.data(), block.size());
}

}  // namespace

TEST(ExifBlockOrientation, BothByteOrdersAndOffsets) {
    for (bool intel : {true, false}) {
        for (std::uint16_t value = 1; value <= 8; ++value) {
            const auto tiff = TiffWithShort(intel, 0x0112, value);
            // Three layouts must give the same value: an offset of 6 that skips the Exif header,
            // an offset of 0 with the TIFF right there, and an offset of 0 although the header
            // still lies in between.
            EXPECT_EQ(Orientation(HeifExifBlock(6, kExifHeader, tiff)), value) << intel;
            EXPECT_EQ(Orientation(HeifExifBlock(0, {}, tiff)), value) << intel;
            EXPECT_EQ(Orientation(HeifExifBlock(0, kExifHeader, tiff)), value) << intel;
        }
    }
}

TEST(ExifBlockOrientation, MissingOrMalformedGivesOne) {
    const auto tiff = TiffWithShort(true, 0x0112, 6);
    // The block has 4 + 6 + 26 = 36 bytes and its entry ends at byte 32, so the loop at the end
    // tries the sizes 0 to 31.
    const auto good = HeifExifBlock(6, kExifHeader, tiff);
    // Without the offset field the letters "II" and the 42 stand in its place and read as
    // 0x49492A00, far past the end of the block.
    EXPECT_EQ(Orientation(TiffWithShort(true, 0x010F, 6) /* no offset field */), 1);
    EXPECT_EQ(Orientation(HeifExifBlock(6, kExifHeader, TiffWithShort(true, 0x0110, 6))), 1);  // another tag
    // 9 and 0 lie just outside the valid range of 1 to 8.
    EXPECT_EQ(Orientation(HeifExifBlock(6, kExifHeader, TiffWithShort(false, 0x0112, 9))), 1);
    EXPECT_EQ(Orientation(HeifExifBlock(6, kExifHeader, TiffWithShort(false, 0x0112, 0))), 1);
    // Adding the 4 bytes of the field to this offset in 32 bits would wrap round to 3 and seem to
    // lie inside the block.
    EXPECT_EQ(Orientation(HeifExifBlock(0xFFFFFFFFu, kExifHeader, tiff)), 1);
    EXPECT_EQ(Orientation(HeifExifBlock(static_cast<std::uint32_t>(good.size()), kExifHeader, tiff)), 1);
    EXPECT_EQ(Orientation({0, 0, 0}), 1);
    EXPECT_EQ(ExifBlockOrientation(nullptr, 0), 1);
    // Cut anywhere before the end of the entry (libexif does without the next-IFD offset after it).
    for (std::size_t size = 0; size < good.size() - 4; ++size)
        EXPECT_EQ(ExifBlockOrientation(good.data(), size), 1) << size;
}

TEST(EngineOrientations, SamplesMatchExiftool) {
    ORMILO_REQUIRE_SAMPLES();
    if (!HaveTool("exiftool")) GTEST_SKIP() << "exiftool not installed";
    for (const char* name : {"vips_heic-orientation-6.heic", "vips_Example1.heic", "ph_pug.heic",
                             "ph_L_exif_xmp_iptc.heic", "nconf_MIAF007.heic"}) {
        const QString path = QString::fromStdString(SamplePath(name).string());
        const ToolResult exiftool = RunTool("exiftool", {"-s3", "-n", "-Orientation", path});
        ASSERT_EQ(exiftool.exitCode, 0) << name;
        // exiftool prints nothing for a file without the tag, which toInt would turn into 0,
        // whereas the engine reports 1.
        const int expected = exiftool.output.trimmed().isEmpty() ? 1 : exiftool.output.trimmed().toInt();
        EXPECT_EQ(EngineOrientations(SamplePath(name).string()), std::vector<int>{expected}) << name;
    }
    // The parentheses matter: this is ten entries of 1, while braces would make the two entries 10
    // and 1.
    EXPECT_EQ(EngineOrientations(SamplePath("nconf_C004.heic").string()), std::vector<int>(10, 1));
    EXPECT_TRUE(EngineOrientations(SamplePath("ph_empty.heic").string()).empty());
    EXPECT_TRUE(EngineOrientations("/nonexistent/photo.heic").empty());
}

// The phone-like file that libheif before 1.18 opens only through the engine's rewrite of its references.
TEST(EngineOrientations, ComeFromTheEnginesOwnRead) {
    EXPECT_EQ(EngineOrientations(FixturePath("phone_orientation6.heic").string()), std::vector<int>{6});
    EXPECT_EQ(EngineOrientations(FixturePath("three_images.heic").string()), std::vector<int>(3, 1));
}

// ImageMagick turns an image by the Orientation it is given, as EXIF means it: in colour and in grey, on an
// image of more columns and rows than one pass of the placement takes.
TEST(OrientUpright, MatchesImageMagickAutoOrient) {
    if (!HaveTool("convert")) GTEST_SKIP() << "ImageMagick not installed";
    ScratchFolder folder;
    const QImage colour = PhotoLikeImage(131, 37);
    QImage grey = colour.convertToFormat(QImage::Format_Grayscale8);
    grey.setColorSpace({});  // a grey PNG cannot carry the RGB profile
    const struct {
        QString name;
        QImage source;
        std::vector<QImage::Format> formats;
    } cases[] = {{"colour", colour, {QImage::Format_RGB32, QImage::Format_RGB888}},
                 {"grey", grey, {QImage::Format_Grayscale8}}};
    const char* names[] = {"",        "TopLeft",  "TopRight",    "BottomRight", "BottomLeft",
                           "LeftTop", "RightTop", "RightBottom", "LeftBottom"};
    for (const auto& [name, source, formats] : cases) {
        const QString path = folder.File(name + ".png");
        ASSERT_TRUE(source.save(path));
        for (int orientation = 1; orientation <= 8; ++orientation) {
            const QString turned = folder.File(QString("%1-%2.png").arg(name).arg(orientation));
            ASSERT_EQ(
                RunTool("convert", {path, "-orient", names[orientation], "-auto-orient", turned}).exitCode,
                0);
            for (QImage::Format format : formats) {
                const QImage ours = OrientUpright(source.convertToFormat(format), orientation);
                EXPECT_EQ(ours.colorSpace(), source.colorSpace()) << orientation;
                EXPECT_TRUE(std::isinf(Psnr(ours, QImage(turned)))) << orientation << " " << int(format);
            }
        }
    }
    EXPECT_EQ(OrientUpright(colour, 0), colour);
    EXPECT_EQ(OrientUpright(colour, 9), colour);
}

namespace {

// The image upright as Qt turns it: the quarter and half turns by QImage::transformed, the mirrors by
// QImage::mirrored (transformed mirrors through its general path, which does not keep every pixel of every
// format).
QImage QtUpright(const QImage& image, int orientation) {
    const auto turned = [&image](qreal degrees) { return image.transformed(QTransform().rotate(degrees)); };
    switch (orientation) {
        case 2:
            return image.mirrored(true, false);
        case 3:
            return turned(180);
        case 4:
            return image.mirrored(false, true);
        case 5:
            return turned(90).mirrored(true, false);
        case 6:
            return turned(90);
        case 7:
            return turned(90).mirrored(false, true);
        case 8:
            return turned(270);
    }
    return image;
}

// An image of the format whose bytes vary along its rows and down its columns, with a colour table when the
// format indexes one.
QImage PatternImage(QImage::Format format, QSize size) {
    QImage image(size, format);
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (qsizetype i = 0; i < image.bytesPerLine(); ++i) row[i] = uchar(7 * i + 31 * y + i * i % 11);
    }
    if (format == QImage::Format_Indexed8 || image.depth() == 1) {
        image.setColorCount(1 << image.depth());
        for (int i = 0; i < image.colorCount(); ++i) image.setColor(i, qRgba(i, 255 - i, 3 * i, 255 - i / 2));
    }
    return image;
}

}  // namespace

// Every QImage format in every orientation, on a size that crosses the passes of 64 columns and 16 rows at an
// odd place: the pixels Qt gives, or a null image where pixels share bytes.
TEST(OrientUpright, MatchesQtInEveryFormat) {
    for (int format = QImage::Format_Mono; format < QImage::NImageFormats; ++format) {
        const QImage source = PatternImage(QImage::Format(format), QSize(131, 37));
        ASSERT_FALSE(source.isNull()) << format;
        for (int orientation = 2; orientation <= 8; ++orientation) {
            const QImage ours = OrientUpright(source, orientation);
            if (source.depth() < 8) {
                EXPECT_TRUE(ours.isNull()) << format << " " << orientation;
                continue;
            }
            // Compared first: QImage's comparison reads the colour table at each pixel's index, past its end
            // when the table is missing.
            ASSERT_EQ(ours.colorTable(), source.colorTable()) << format << " " << orientation;
            EXPECT_EQ(ours, QtUpright(source, orientation)) << format << " " << orientation;
        }
    }
}

// Turning while decoding gives the pixels that turning the decoded image gives, which ImageMagick checks
// above.
TEST(JpegReader, TurnsUprightAsItDecodes) {
    QImage colour = PhotoLikeImage(37, 21);
    colour.setColorSpace(QColorSpace::DisplayP3);
    const QImage grey = PhotoLikeImage(19, 9).convertToFormat(QImage::Format_Grayscale8);
    for (const QImage& source : {colour, grey}) {
        QByteArray bytes;
        ASSERT_TRUE(EncodeImage(source, ImageType::Jpg, 90, bytes));
        for (QImage::Format format : {QImage::Format_RGB888, QImage::Format_RGB32}) {
            const QImage stored = DecodeJpeg(bytes, format);
            for (int orientation = 0; orientation <= 9; ++orientation) {
                const QImage turned = DecodeJpeg(bytes, format, orientation);
                EXPECT_EQ(turned, OrientUpright(stored, orientation)) << int(format) << " " << orientation;
                EXPECT_EQ(turned.colorSpace(), stored.colorSpace());
            }
        }
    }
}
