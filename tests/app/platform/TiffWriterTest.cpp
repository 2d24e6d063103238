// The TIFF writer against Qt's: the same bytes for every layout it takes, and a file libtiff's own tools
// read.
#include "platform/QtImageWriter.h"
#include "platform/TiffWriter.h"
#include "common/TestImages.h"
#include "common/ToolRun.h"

#include <QBuffer>
#include <QColorSpace>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using ormilo::test::HaveTool;
using ormilo::test::RunTool;
using ormilo::test::ToolResult;

namespace {

// The buffer writes straight into bytes, so the result is complete once the writer returns. As the
// helper returns a value it uses EXPECT, and a failed write still yields bytes to compare.
QByteArray Ours(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    EXPECT_TRUE(buffer.open(QIODevice::WriteOnly));
    EXPECT_TRUE(WriteUncompressedTiff(image, buffer));
    return bytes;
}

QByteArray Qts(const QImage& image) {
    QByteArray bytes;
    EXPECT_TRUE(WriteWithQt(image, {"tiff", -1, 0}, bytes));
    return bytes;
}

}  // namespace

TEST(TiffWriter, SameBytesAsQtsWriter) {
    // 40 RGB888 pixels fill 120 bytes, a multiple of 4, so these rows carry no padding; the
    // 41-pixel rows of the next image hold 123 bytes in 124.
    QImage profiled = PhotoLikeImage(40, 30).convertToFormat(QImage::Format_RGB888);
    profiled.setColorSpace(QColorSpace::DisplayP3);
    QImage inches = PhotoLikeImage(41, 7).convertToFormat(QImage::Format_RGB888);  // rows padded to 4 bytes
    // 2835 and 3780 dots per metre come to about 72 and 96 per inch but to no whole number per
    // centimetre; 3000 and 4000 below are exactly 30 and 40 per centimetre.
    inches.setDotsPerMeterX(2835);
    inches.setDotsPerMeterY(3780);
    QImage centimetres = PhotoLikeImage(13, 1500).convertToFormat(QImage::Format_Grayscale8);
    centimetres.setDotsPerMeterX(3000);
    centimetres.setDotsPerMeterY(4000);
    // Several strips of about 4 MB, and a last one that is shorter.
    const QImage large = PhotoLikeImage(1500, 2100).convertToFormat(QImage::Format_RGB888);
    // The large image has 4500 bytes a row, 9,450,000 in all, hence more than two strips.
    for (const QImage& image : {profiled, inches, centimetres, large}) {
        ASSERT_TRUE(IsTiffWritableAsIs(image));
        EXPECT_EQ(Ours(image), Qts(image)) << image.width() << "x" << image.height();
    }
}

TEST(TiffWriter, TakesOnlyRgbAndGrey) {
    const QImage argb = PhotoLikeImage(8, 8).convertToFormat(QImage::Format_ARGB32);
    EXPECT_FALSE(IsTiffWritableAsIs(argb));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The device is open, so the refusals below can only come from the images.
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    EXPECT_FALSE(WriteUncompressedTiff(argb, buffer));
    EXPECT_FALSE(WriteUncompressedTiff(QImage(), buffer));
}

TEST(TiffWriter, ReadByTiffinfo) {
    if (!HaveTool("tiffinfo")) GTEST_SKIP() << "tiffinfo (libtiff-tools) not installed";
    QTemporaryDir folder;
    QImage image = PhotoLikeImage(1500, 2100).convertToFormat(QImage::Format_RGB888);
    image.setColorSpace(QColorSpace::DisplayP3);
    QFile file(folder.filePath("photo.tif"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(WriteUncompressedTiff(image, file));
    // Closing flushes what QFile still buffers; tiffinfo would otherwise see a shortened file.
    file.close();
    // With -D tiffinfo reads the image data too, not just the directory, so wrong strip offsets or
    // sizes can show up.
    const ToolResult info = RunTool("tiffinfo", {"-D", file.fileName()});
    EXPECT_EQ(info.exitCode, 0) << info.output.constData();
    EXPECT_TRUE(info.output.contains("Image Width: 1500 Image Length: 2100"));
    EXPECT_TRUE(info.output.contains("ICC Profile: <present>"));
    EXPECT_FALSE(info.output.contains("Error")) << info.output.constData();
}
