// The libjpeg-turbo reader against Qt's own JPEG reader: the same pixels in either layout, the profile kept;
// the stored size read from the header.
#include "platform/ImageDecoder.h"
#include "platform/ImageEncoder.h"
#include "platform/JpegReader.h"
#include "common/TestImages.h"

#include <QColorSpace>

#include <gtest/gtest.h>

namespace {

// The helper returns a value, so it can only use EXPECT: a failed encode is recorded, yet the
// caller still runs on whatever bytes hold.
QByteArray Jpeg(const QImage& image) {
    QByteArray bytes;
    EXPECT_TRUE(EncodeImage(image, ImageType::Jpg, 90, bytes));
    return bytes;
}

}  // namespace

TEST(JpegReader, SamePixelsAsQtInEitherLayout) {
    QImage colour = PhotoLikeImage(37, 21);
    colour.setColorSpace(QColorSpace::DisplayP3);
    const QImage grey = PhotoLikeImage(19, 9).convertToFormat(QImage::Format_Grayscale8);
    // Odd widths bring in row padding: 37 RGB888 pixels take 111 bytes in a 112-byte row, 19 grey
    // ones 19 in 20.
    for (const QImage& source : {colour, grey}) {
        const QByteArray bytes = Jpeg(source);
        const QImage qt = DecodeImageData(bytes);
        ASSERT_FALSE(qt.isNull());
        for (QImage::Format format : {QImage::Format_RGB888, QImage::Format_RGB32}) {
            const QImage ours = DecodeJpeg(bytes, format);
            // A grey source comes back as Grayscale8 whichever layout was asked for; the requested
            // format counts for colour alone.
            const QImage::Format expected = source.isGrayscale() ? QImage::Format_Grayscale8 : format;
            ASSERT_EQ(ours.format(), expected) << int(format);
            // Both readers decode the same bytes, so the loss in encoding cancels out and exact
            // equality can be demanded.
            EXPECT_EQ(ours, qt.convertToFormat(expected)) << int(format);
            EXPECT_EQ(ours.colorSpace(), qt.colorSpace());
        }
    }
}

TEST(JpegReader, RefusesWhatItCannotDecode) {
    const QByteArray bytes = Jpeg(PhotoLikeImage(16, 16));
    // The data is good here, so the null image comes from the unsupported layout alone.
    EXPECT_TRUE(DecodeJpeg(bytes, QImage::Format_ARGB32).isNull());
    for (const QByteArray& bad : {QByteArray(), QByteArray("not a JPEG"), bytes.left(100)})
        EXPECT_TRUE(DecodeJpeg(bad, QImage::Format_RGB888).isNull()) << bad.size();
}

TEST(JpegReader, SizeIsReadFromTheHeader) {
    for (const QSize size : {QSize(37, 21), QSize(1, 1), QSize(21, 37)}) {
        const QByteArray bytes = Jpeg(PhotoLikeImage(size.width(), size.height()));
        EXPECT_EQ(JpegSize(bytes), size);
        EXPECT_EQ(JpegSize(bytes.left(bytes.size() - 2)), size);  // the end of the scan is not read
    }
    // Twenty bytes of a valid JPEG stop short of the frame header, which holds the size.
    for (const QByteArray& bad :
         {QByteArray(), QByteArray("not a JPEG"), Jpeg(PhotoLikeImage(16, 16)).left(20)})
        EXPECT_FALSE(JpegSize(bad).isValid()) << bad.size();
}
