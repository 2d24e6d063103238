/*
 * Checks the image helpers by painting small synthetic pictures, running one helper and probing
 * single pixels, sizes or encoded bytes of the result. Stripes paints inputs whose colour tells
 * which part of the source a pixel came from, so a crop and a stretch can be told apart;
 * photo-like pictures serve where encoding or exact copies matter. File output goes through a
 * fixture that owns a temporary directory. The view test relies on an application object that a
 * global environment creates before the first test and destroys after the last.
 */
#include "platform/ImageDecoder.h"
#include "platform/ImageEncoder.h"
#include "common/PixelCompare.h"
#include "common/TestImages.h"
#include "image/ZLImage.h"

#include <QApplication>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The widget tests need an application; it runs on the offscreen platform unless told otherwise.
class WidgetApplication : public testing::Environment {
  public:
    void SetUp() override {
        // This has to come before the QApplication, which picks its platform plugin while it is
        // being constructed. A non-empty value already in the environment wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv for its whole life, so they are static
        // and not locals that would end with SetUp.
        static int argc = 1;
        static char name[] = "ormilo_zlimage_test";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { application_.reset(); }

  private:
    std::unique_ptr<QApplication> application_;
};

// The initialiser runs before main, so the environment is registered before the tests start.
// GoogleTest takes ownership of the pointer, so nothing here may delete it.
const auto* const kApplication = testing::AddGlobalTestEnvironment(new WidgetApplication);

// Vertical stripes of the colours, equally wide, across the whole image.
QImage Stripes(int width, int height, const QList<QColor>& colours) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    // Kept as a double so that the stripes reach the right edge even when the width is not
    // divisible: 10 pixels and 4 colours give 2.5 each.
    const double stripe = double(width) / colours.size();
    for (int i = 0; i < colours.size(); ++i)
        painter.fillRect(QRectF(i * stripe, 0, stripe, height), colours[i]);
    return image;
}

QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

TEST(ZLImage, ResizeStretchesTheWholePictureToExactlyTheSize) {
    QImage source = Stripes(4000, 3000, {Qt::red, Qt::blue});
    // The temporary painter ends with this statement, so the image is no longer being painted on
    // when it is resized.
    QPainter(&source).fillRect(0, 0, 4000, 750, Qt::green);  // top quarter
    const QImage resized = ZLImage::resizeImageForSize(source, QSizeF(2000, 500));
    ASSERT_EQ(resized.size(), QSize(2000, 500));
    // The picture shrinks by 2 across and by 6 down, so the green band of 750 rows ends at row 125
    // and the red-blue border falls at x = 1000. The probes keep well away from both edges, where
    // colours may blend. A centred crop at scale 0.5 would have lost the green band altogether: it
    // would end at row 375, and the crop would begin at row 500.
    EXPECT_EQ(At(resized, 500, 60), QColor(Qt::green));
    EXPECT_EQ(At(resized, 500, 400), QColor(Qt::red));
    EXPECT_EQ(At(resized, 1500, 400), QColor(Qt::blue));
}

TEST(ZLImage, ResizeAveragesInsteadOfPickingPixels) {
    QImage checker(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checker.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QImage half = ZLImage::resizeImageForSize(checker, QSizeF(32, 32));
    for (const QPoint& p : {QPoint(3, 3), QPoint(16, 20), QPoint(30, 1)}) {
        // Halving maps each output pixel to a 2 x 2 block with two black and two white pixels,
        // whose mean is about 127. Picking one source pixel would give 0 or 255, both outside the
        // limits.
        const int grey = qGray(half.pixel(p));
        EXPECT_GT(grey, 100);
        EXPECT_LT(grey, 155);
    }
}

TEST(ZLImage, ResizeKeepsTheColourSpaceAndRoundsTheSize) {
    const QImage source = PhotoLikeImage(4032, 3024);
    const QImage resized = ZLImage::resizeImageForSize(source, QSizeF(4032 * 0.3, 3024 * 0.3));
    // 4032 * 0.3 is 1209.6 and 3024 * 0.3 is 907.2, so the sides round to the nearest integer;
    // truncation would give 1209.
    EXPECT_EQ(resized.size(), QSize(1210, 907));
    EXPECT_EQ(resized.colorSpace(), source.colorSpace());
    // Both sides would round to 0, yet a positive size still gives at least one pixel each way,
    // unlike the zero width refused in the next test.
    EXPECT_EQ(ZLImage::resizeImageForSize(source, QSizeF(0.2, 0.4)).size(), QSize(1, 1));
}

TEST(ZLImage, ResizeRefusesNullImagesAndEmptySizes) {
    const QImage source = PhotoLikeImage(10, 10);
    EXPECT_TRUE(ZLImage::resizeImageForSize(QImage(), QSizeF(5, 5)).isNull());
    // NaN fails every ordered comparison, so a check like width <= 0 would let it through. 3e9 is
    // finite but above the largest int, 2147483647, and converting it to int would be undefined.
    for (const QSizeF& size :
         {QSizeF(0, 5), QSizeF(5, -1), QSizeF(qQNaN(), 5), QSizeF(5, qInf()), QSizeF(3e9, 5)}) {
        EXPECT_TRUE(ZLImage::resizeImageForSize(source, size).isNull());
        EXPECT_TRUE(ZLImage::resizeImage1ForSize(source, size).isNull());
        EXPECT_TRUE(ZLImage::resizeImage2ForSize(source, size).isNull());
    }
}

// 200 x 100 to 100 x 100: s = 1, the source part is (50, 0, 100, 100), the centre square.
TEST(ZLImage, Resize1CropsTheCentre) {
    const QImage source = Stripes(200, 100, {Qt::red, Qt::green, Qt::blue, Qt::yellow});
    const QImage cropped = ZLImage::resizeImage1ForSize(source, QSizeF(100, 100));
    ASSERT_EQ(cropped.size(), QSize(100, 100));
    // The stripes are 50 wide and the crop starts at source x = 50, so x = 10 reads source x = 60
    // (green) and x = 90 reads source x = 140 (blue).
    EXPECT_EQ(At(cropped, 10, 50), QColor(Qt::green));
    EXPECT_EQ(At(cropped, 90, 50), QColor(Qt::blue));
}

// 100 x 50 to 50 x 50: s = 1, the draw rectangle is (-25, 0, 100, 50), so 25 are cut off on each side.
TEST(ZLImage, Resize2CentresTheScaledImage) {
    const QImage source = Stripes(100, 50, {Qt::red, Qt::green, Qt::blue, Qt::yellow});
    const QImage filled = ZLImage::resizeImage2ForSize(source, QSizeF(50, 50));
    ASSERT_EQ(filled.size(), QSize(50, 50));
    // The stripes are 25 wide, so with 25 cut off on the left x = 5 reads source x = 30 (green)
    // and x = 45 reads source x = 70 (blue).
    EXPECT_EQ(At(filled, 5, 25), QColor(Qt::green));
    EXPECT_EQ(At(filled, 45, 25), QColor(Qt::blue));
    // At the source's own size the scale is 1 and the offset 0, so the result has to match
    // exactly, with no smoothing.
    const QImage same = ZLImage::resizeImage2ForSize(source, QSizeF(100, 50));
    EXPECT_EQ(ComparePixels(same, source).largest, 0);
}

// Each test gets a fresh directory, which is removed with its contents when the fixture object is
// destroyed.
class ZLImageFiles : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // Gives an empty array when the file cannot be opened, so a missing file fails the caller's
    // startsWith check.
    QByteArray Read(const QString& name) {
        QFile file(dir_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir dir_;
};

// Only the exact, lower-case extension "jpg" selects JPEG.
TEST_F(ZLImageFiles, SaveChoosesJpegOnlyForLowerCaseJpg) {
    const QImage image = PhotoLikeImage(30, 20);
    const struct {
        const char* name;
        // The leading bytes that identify the format actually written, whatever the file name
        // says. A hex escape runs on over hex digits, so "\x89PNG" works only because P is not
        // one.
        QByteArray start;
    } cases[] = {{"a.jpg", "\xFF\xD8"}, {"b.JPG", "\x89PNG"}, {"c.png", "\x89PNG"}, {"d", "\x89PNG"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(ZLImage::saveImageFileName(image, dir_.filePath(c.name))) << c.name;
        EXPECT_TRUE(Read(c.name).startsWith(c.start)) << c.name;
    }
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 4);  // no temporary file left behind
    // The parent directory does not exist, and the save has to report that by returning false and
    // not create it.
    EXPECT_FALSE(ZLImage::saveImageFileName(image, dir_.filePath("missing/e.png")));
    EXPECT_FALSE(ZLImage::saveImageFileName(QImage(), dir_.filePath("f.png")));
}

// 100 kB aimed at from 400,000 bytes: the factor is 0.25, that is JPEG quality 25.
TEST(ZLImage, CompressToAimUsesTheRatioAsFactor) {
    const QImage image = PhotoLikeImage(300, 200);
    QByteArray data;
    ASSERT_TRUE(EncodeImage(image, ImageType::Png, -1, data));
    // Padding can only lengthen the data, so the PNG must start out shorter than the target. The
    // total is then exactly 400,000 bytes whatever size the encoder produced, which fixes the
    // factor.
    ASSERT_LT(data.size(), 400000);
    data.append(QByteArray(400000 - data.size(), '\0'));  // trailing bytes after the PNG end are ignored
    // The expected bytes are made from the decoded copy, because the call under test sees only
    // encoded data. The same pixels at the same quality then give identical bytes.
    const QImage decoded = DecodeImageData(data);
    QByteArray expected;
    ASSERT_TRUE(EncodeImage(decoded, ImageType::Jpg, 25, expected));
    EXPECT_EQ(ZLImage::compressImgDataToAimKB(data, 100), expected);
    // isNull is the stricter check, since an empty QByteArray need not be null; for undecodable
    // data only the absence of bytes is required.
    EXPECT_TRUE(ZLImage::compressImgDataToAimKB(QByteArray(), 100).isNull());
    EXPECT_TRUE(ZLImage::compressImgDataToAimKB(QByteArray("nothing"), 100).isEmpty());
}

TEST(ZLImage, CompressedDataIsJpegAtTheRate) {
    const QImage image = PhotoLikeImage(120, 80);
    EXPECT_TRUE(ZLImage::compressedImageDataWithImgRate(QImage(), 0.5).isEmpty());
    const QByteArray low = ZLImage::compressedImageDataWithImgRate(image, 0.1);
    const QByteArray high = ZLImage::compressedImageDataWithImgRate(image, 1.0);
    EXPECT_TRUE(low.startsWith("\xFF\xD8"));
    // Comparing sizes shows that the rate reaches the encoder as a quality, without fixing any
    // byte count.
    EXPECT_LT(low.size(), high.size());
}

TEST(ZLImage, JoinsSideBySideWithBottomsAligned) {
    QImage red(30, 20, QImage::Format_RGB32), blue(10, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    const QImage joined = ZLImage::jointedImageWithImages({red, blue});
    ASSERT_EQ(joined.size(), QSize(40, 40));
    // The width is the sum 30 + 10 and the height the larger of 20 and 40. The red image therefore
    // fills rows 20 to 39, and the rows over it stay transparent although neither input has an
    // alpha channel.
    EXPECT_EQ(At(joined, 15, 30), QColor(Qt::red));
    EXPECT_EQ(qAlpha(joined.pixel(15, 5)), 0);  // above the lower image
    EXPECT_EQ(At(joined, 35, 2), QColor(Qt::blue));
    EXPECT_EQ(At(joined, 35, 38), QColor(Qt::blue));
    EXPECT_TRUE(ZLImage::jointedImageWithImages({}).isNull());
}

TEST(ZLImage, ConversionsBetweenImageKinds) {
    const QImage source = PhotoLikeImage(20, 10);
    EXPECT_EQ(ComparePixels(ZLImage::getCGImageRefFromNSImage(source), source).largest, 0);
    EXPECT_EQ(ComparePixels(ZLImage::getNSImageWithCGImageRef(source), source).largest, 0);
    EXPECT_TRUE(ZLImage::getCGImageRefFromNSImage(QImage()).isNull());
    EXPECT_TRUE(ZLImage::getNSImageWithCGImageRef(QImage()).isNull());
}

// Mirrored about y = 64 whatever the height: a 10-high image ends up at y 118..128.
TEST(ZLImage, CoreImageConversionMirrorsAboutTheLine64) {
    const QImage source = PhotoLikeImage(20, 10);
    const QImage mirrored = ZLImage::getCIImageWithNSImage(source);
    ASSERT_EQ(mirrored.size(), source.size());
    // Only the rows change places, so x is the same on both sides and row 0 pairs with row 9.
    EXPECT_EQ(mirrored.pixel(3, 0), source.pixel(3, 9));
    EXPECT_EQ(mirrored.pixel(7, 9), source.pixel(7, 0));
    // Mirroring sends y to 128 - y, so the span 0 to 10 becomes 118 to 128. That position is
    // carried in the image's offset, as the pixels alone cannot show it.
    EXPECT_EQ(mirrored.offset(), QPoint(0, 118));
}

// A widget of one known colour and size, so that captured pixels can be compared exactly. The
// automatic background fill paints the palette's Window colour, which is why that role is set.
class ColouredView : public QWidget {
  public:
    ColouredView() {
        setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(18, 105, 113));
        setPalette(palette);
        resize(40, 30);
    }
};

TEST(ZLImage, CapturesAView) {
    ColouredView view;
    // The order matters: this check needs the widget still hidden, so it runs before show().
    // imageWithNSView, by contrast, has to render the hidden widget.
    EXPECT_TRUE(ZLImage::imageFromView(&view).isNull());  // not shown: nothing visible
    const ZLImage rendered = ZLImage::imageWithNSView(&view);
    ASSERT_EQ(rendered.size(), QSize(40, 30));
    EXPECT_EQ(rendered.pixelColor(20, 15), QColor(18, 105, 113));

    view.show();
    const QImage captured = ZLImage::imageFromView(&view);
    ASSERT_EQ(captured.size(), QSize(40, 30));
    EXPECT_EQ(captured.pixelColor(5, 5), QColor(18, 105, 113));
}

}  // namespace
