// Image utilities as class functions over Qt images: capture of a view, saving, JPEG recompression, three
// ways of resizing, joining images side by side, and the conversions between image kinds.
// Sizes are in pixels (one point is one pixel); positions use a lower-left origin where noted.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

class QWidget;

class ZLImage : public QImage {
  public:
    using QImage::QImage;
    explicit ZLImage(const QImage& image) : QImage(image) {}

    // The view's visible part, as an image of the size of the whole view (stretched to it when only part
    // shows). This and imageWithNSView are in ormilo_image_view, which links QtWidgets.
    static QImage imageFromView(QWidget* view);

    // PNG, or JPEG at compression factor 0.85 when the extension is exactly "jpg"; written atomically.
    static bool saveImageFileName(const QImage& image, const QString& path);

    // JPEG bytes at the compression factor (0..1); empty for a null image.
    static QByteArray compressedImageDataWithImgRate(const QImage& image, double rate);

    // The whole image stretched to exactly the size (aspect ratio not kept), with area-averaging filtering.
    // The size is rounded to whole pixels, at least one; a null image for a non-positive size.
    static QImage resizeImageForSize(const QImage& image, const QSizeF& size);

    // Scales to fill the size and keeps the centre, cropping what sticks out.
    static QImage resizeImage1ForSize(const QImage& image, const QSizeF& size);

    // Scales to fill the size with the scaled size raised to whole pixels, centred, cropping what sticks out.
    static QImage resizeImage2ForSize(const QImage& image, const QSizeF& size);

    // One JPEG pass at the factor target * 1000 / data length; empty for empty or undecodable data.
    static QByteArray compressImgDataToAimKB(const QByteArray& data, int aimKB);

    // The images side by side, left to right, bottoms aligned; null for an empty list.
    static QImage jointedImageWithImages(const QList<QImage>& images);

    // A bitmap copy of the image; null for a null image.
    static QImage getCGImageRefFromNSImage(const QImage& image);

    // A new image of the bitmap's pixel size with the bitmap drawn into it whole.
    static QImage getNSImageWithCGImageRef(const QImage& bitmap);

    // The image mirrored top to bottom about the line y = 64 (lower-left origin), whatever its height: the
    // pixels come out upside down and offset() holds where the result lies, (0, 128 - height).
    static QImage getCIImageWithNSImage(const QImage& image);

    // The whole view rendered into a new image.
    static ZLImage imageWithNSView(QWidget* view);
};
