/*
 * Checks that decoding finds the format from the bytes, gives a null image for other formats and
 * for cut or missing data, and leaves stored pixels unturned. Most inputs come from the encoder,
 * fed synthetic pictures, and reach the decoder from memory or through a file in a temporary
 * directory.
 */
#include "platform/ImageDecoder.h"
#include "platform/ImageEncoder.h"
#include "common/PixelCompare.h"
#include "common/TestFiles.h"
#include "common/TestImages.h"

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ImageDecoder, ReadsFilesOfEveryType) {
    QTemporaryDir dir;
    const QImage source = PhotoLikeImage(31, 23);
    for (ImageType type :
         {ImageType::Jpg, ImageType::Png, ImageType::Bmp, ImageType::Jpeg2000, ImageType::Tiff}) {
        QByteArray out;
        ASSERT_TRUE(EncodeImage(source, type, 95, out));
        // The name has no extension, so the type can be found only from the content.
        const QString path = dir.filePath("image");
        ASSERT_TRUE(WriteBytes(path, out));
        const QImage decoded = DecodeImageFile(path);
        EXPECT_EQ(decoded.size(), source.size()) << int(type);
    }
}

TEST(ImageDecoder, RefusesWhatIsNoneOfTheFiveTypes) {
    QByteArray ppm;
    QBuffer buffer(&ppm);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(PhotoLikeImage(8, 8).save(&buffer, "PPM"));
    QByteArray truncatedPng;
    ASSERT_TRUE(EncodeImage(PhotoLikeImage(64, 64), ImageType::Png, 0, truncatedPng));
    // 40 bytes hold the 8-byte signature, the 25-byte header chunk and the start of the next
    // chunk, so the size is readable but no pixels are.
    truncatedPng.truncate(40);
    for (const QByteArray& bytes : {QByteArray(), QByteArray("not an image"), ppm, truncatedPng})
        EXPECT_TRUE(DecodeImageData(bytes).isNull());
    EXPECT_TRUE(DecodeImageFile("/nonexistent/file.png").isNull());
}

// The road turns pixels itself: a JPEG's EXIF orientation must not be applied on reading.
TEST(ImageDecoder, KeepsPixelsAsStoredWhateverTheExifOrientation) {
    QTemporaryDir dir;
    const QString path = dir.filePath("turned.jpg");
    QByteArray out;
    ASSERT_TRUE(EncodeImage(PhotoLikeImage(40, 20), ImageType::Jpg, 90, out));
    ASSERT_TRUE(WriteBytes(path, out));
    // Orientation 6 stands for a quarter turn, so a decoder that applied it would report 20 x 40.
    ASSERT_EQ(QProcess::execute("exiftool", {"-q", "-overwrite_original", "-Orientation#=6", path}), 0);
    EXPECT_EQ(DecodeImageFile(path).size(), QSize(40, 20));
}

}  // namespace
