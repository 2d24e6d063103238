/*
 * Turns images into other images or into encoded bytes, with no state shared between calls. The
 * two cropping resizes and the bitmap redraw go through DrawInto, which paints a source rectangle
 * onto a fresh Canvas; JPEG bytes come from JpegData, and saving encodes in memory before the file
 * is written. The cropping geometry is worked out with a lower-left origin and turned over by
 * FromLowerLeft just before drawing. Failure shows as a null image, empty bytes or false, so
 * callers must test the result.
 */
#include "image/ZLImage.h"

#include "platform/AtomicWrite.h"
#include "platform/ImageDecoder.h"
#include "platform/ImageEncoder.h"
#include "usage/LogLine.h"

#include <QColorSpace>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kSaveCompressionFactor = 0.85;

// A compression factor (0..1) as the JPEG writer's quality (0..100).
int QualityOfFactor(double factor) {
    // Rounds instead of truncating: 0.29 * 100 falls just below 29 in floating point and would
    // become 28. Factors above 1 give 100.
    return static_cast<int>(std::lround(std::clamp(factor, 0.0, 1.0) * 100));
}

QByteArray JpegData(const QImage& image, double factor) {
    QByteArray data;
    // A failed encode leaves data unspecified, so an empty array is returned in its place.
    return EncodeImage(image, ImageType::Jpg, QualityOfFactor(factor), data) ? data : QByteArray();
}

// The size in whole pixels, at least one each way; empty when either side is not positive or beyond what an
// image can have.
QSize PixelSize(const QSizeF& size) {
    constexpr double kLargest = std::numeric_limits<int>::max();
    // NaN fails the first comparison and is refused too; the upper bound keeps the rounded side
    // within int.
    const auto fits = [](double side) { return side > 0 && side <= kLargest; };
    if (!fits(size.width()) || !fits(size.height())) return {};
    // A side of 0.3 rounds to 0 and is raised to 1.
    return {std::max(1, static_cast<int>(std::lround(size.width()))),
            std::max(1, static_cast<int>(std::lround(size.height())))};
}

// A rectangle given with a lower-left origin, in the top-left coordinates of a canvas of that height.
QRectF FromLowerLeft(double x, double y, double width, double height, double canvasHeight) {
    // On a canvas 100 high, y 10 and height 30 put the top edge at 60.
    return {x, canvasHeight - (y + height), width, height};
}

// A transparent canvas of the size in the source's colour space.
QImage Canvas(const QSize& size, const QImage& source) {
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull()) return canvas;
    // A new QImage has uninitialised pixels, which would show wherever nothing is drawn.
    canvas.fill(Qt::transparent);
    canvas.setColorSpace(source.colorSpace());
    return canvas;
}

// Copies the source part of the image into the target rectangle of a new canvas, smoothly scaled.
QImage DrawInto(const QSize& size, const QImage& image, const QRectF& target, const QRectF& source) {
    QImage canvas = Canvas(size, image);
    if (canvas.isNull()) return canvas;
    QPainter painter(&canvas);
    // Source mode replaces the canvas pixels, alpha included, instead of blending with them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image, source);
    return canvas;
}

}  // namespace

bool ZLImage::saveImageFileName(const QImage& image, const QString& path) {
    QByteArray data;
    // The comparison is case-sensitive: "a.jpg" becomes JPEG, "a.JPG" PNG. The quality of -1 is
    // ignored for PNG, which has fixed settings.
    const bool encoded =
        QFileInfo(path).suffix() == QLatin1String("jpg")
            ? EncodeImage(image, ImageType::Jpg, QualityOfFactor(kSaveCompressionFactor), data)
            : EncodeImage(image, ImageType::Png, -1, data);
    if (!encoded) return false;
    return WriteFileAtomically(path, data);
}

QByteArray ZLImage::compressedImageDataWithImgRate(const QImage& image, double rate) {
    return image.isNull() ? QByteArray() : JpegData(image, rate);
}

QImage ZLImage::resizeImageForSize(const QImage& image, const QSizeF& size) {
    const QSize pixels = PixelSize(size);
    if (image.isNull() || pixels.isEmpty()) return {};
    return image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage ZLImage::resizeImage1ForSize(const QImage& image, const QSizeF& size) {
    const QSize pixels = PixelSize(size);
    if (image.isNull() || pixels.isEmpty()) return {};
    const double w = image.width(), h = image.height(), W = pixels.width(), H = pixels.height();
    // The larger ratio fills both sides, and the crop is taken in source pixels. For 300x200 into
    // 100x100, s is 0.5, the source part is 200x200 and x is (300 - 200) / 2 = 50.
    const double s = std::max(W / w, H / h);
    const double x = H / h >= W / w ? (w - W / s) / 2 : 0;
    const double y = W / w >= H / h ? (h - H / s) / 2 : 0;
    return DrawInto(pixels, image, QRectF(0, 0, W, H), FromLowerLeft(x, y, W / s, H / s, h));
}

QImage ZLImage::resizeImage2ForSize(const QImage& image, const QSizeF& size) {
    const QSize pixels = PixelSize(size);
    if (image.isNull() || pixels.isEmpty()) return {};
    const double w = image.width(), h = image.height(), W = pixels.width(), H = pixels.height();
    const QRectF whole(0, 0, w, h);
    if (image.size() == pixels) return DrawInto(pixels, image, QRectF(0, 0, W, H), whole);
    // Here the whole image is drawn and the canvas edges do the cropping, so the offsets are zero
    // or negative. For 301x200 into 100x100, s is 0.5, the drawn size is 151x100 after rounding
    // up, and x is (100 - 151) / 2 = -25.5.
    const double s = std::max(W / w, H / h);
    const double dw = std::ceil(w * s), dh = std::ceil(h * s);
    double x = 0, y = 0;
    if (W / w > H / h) y = (H - dh) / 2;
    if (H / h > W / w) x = (W - dw) / 2;
    return DrawInto(pixels, image, FromLowerLeft(x, y, dw, dh, H), whole);
}

QByteArray ZLImage::compressImgDataToAimKB(const QByteArray& data, int aimKB) {
    if (data.isEmpty()) return {};
    // The size ratio serves directly as the JPEG factor: 2,000,000 bytes with a target of 500 give
    // 0.25, quality 25. The result is not measured against the target and may miss it. The empty
    // check above also prevents a division by zero.
    const float factor = static_cast<float>(aimKB * 1000.0 / data.size());
    const QImage bitmap = DecodeImageData(data);
    if (bitmap.isNull()) return {};
    const QByteArray compressed = JpegData(bitmap, factor);
    LogLine(QString::asprintf("数据最终大小：%g， 压缩比率：%g", compressed.size() / 1000.0,
                              static_cast<double>(compressed.size()) / data.size())
                .toStdString());
    return compressed;
}

QImage ZLImage::jointedImageWithImages(const QList<QImage>& images) {
    int width = 0, height = 0;
    for (const QImage& image : images) {
        width += image.width();
        height = std::max(height, image.height());
    }
    LogLine(QString::asprintf("size : {%d, %d}", width, height).toStdString());
    if (width == 0 || height == 0) return {};
    // front() is valid here, since an empty list has left both sums at 0 and returned above.
    QImage joined = Canvas(QSize(width, height), images.front());
    QPainter painter(&joined);
    int x = 0;
    for (const QImage& image : images) {
        // Drawing uses a top-left origin, so bottoms align through the height difference: beside
        // an image 100 high, one 60 high starts at y 40.
        painter.drawImage(QPoint(x, height - image.height()), getCGImageRefFromNSImage(image));
        x += image.width();
    }
    return joined;
}

QImage ZLImage::getCGImageRefFromNSImage(const QImage& image) { return image.copy(); }

QImage ZLImage::getNSImageWithCGImageRef(const QImage& bitmap) {
    if (bitmap.isNull()) return {};
    // Even an equal-sized redraw changes the pixel format to the canvas's premultiplied ARGB.
    return DrawInto(bitmap.size(), bitmap, QRectF(QPointF(0, 0), bitmap.size()),
                    QRectF(QPointF(0, 0), bitmap.size()));
}

QImage ZLImage::getCIImageWithNSImage(const QImage& image) {
    if (image.isNull()) return {};
    QImage mirrored = image.mirrored(false, true);
    // Mirroring about y = 64 sends y to 128 - y, so rows 0 to height land on 128 - height to 128:
    // a height of 100 gives 28, one of 200 gives -72.
    mirrored.setOffset(QPoint(0, 128 - image.height()));
    return mirrored;
}
