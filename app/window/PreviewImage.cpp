#include "window/PreviewImage.h"

#include "platform/ImageDecoder.h"

#include <QImageReader>

QImage PreviewImage(const QString& path, const QSize& bounds) {
    QImageReader reader(path);
    // A JPG that keeps its EXIF data keeps its Orientation too; the preview shows it upright.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid()) {
        // Read straight at the shown size: the JPEG reader scales while decoding, and a huge image never
        // reaches Qt's allocation limit.
        if (size.width() > bounds.width() || size.height() > bounds.height())
            reader.setScaledSize(size.scaled(bounds, Qt::KeepAspectRatio));
        QImage image = reader.read();
        if (!image.isNull()) return image;
    }
    // JPEG 2000, which Qt cannot read.
    const QImage image = DecodeImageFile(path);
    if (image.isNull() || (image.width() <= bounds.width() && image.height() <= bounds.height()))
        return image;
    return image.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
