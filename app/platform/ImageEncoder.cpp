#include "platform/ImageEncoder.h"

#include "platform/EncoderDefaults.h"
#include "platform/Jpeg2000Writer.h"
#include "platform/QtImageWriter.h"
#include "platform/TiffWriter.h"

#include <QBuffer>
#include <QColorSpace>

#include <algorithm>

namespace {

// Qt's JPEG writer takes the stored colour values and drops alpha: premultiplied ones would come out darker
// wherever the image is not opaque.
bool NeedsUnpremultiplying(const QImage& image, ImageType type) {
    return type == ImageType::Jpg && image.pixelFormat().premultiplied() == QPixelFormat::Premultiplied;
}

// Qt 6.4's colour spaces are all RGB ones: on a grey image the writers would put an RGB profile into a grey
// file (TIFF does), which no colour-managed reader can apply.
bool HasProfileItCannotHold(const QImage& image) {
    return image.pixelFormat().colorModel() == QPixelFormat::Grayscale && image.colorSpace().isValid();
}

// The image as the writers must be given it; a copy only in the two rare cases above.
QImage Writable(const QImage& image, ImageType type) {
    if (NeedsUnpremultiplying(image, type)) return image.convertToFormat(QImage::Format_RGB32);
    if (!HasProfileItCannotHold(image)) return image;
    QImage withoutProfile = image;
    withoutProfile.setColorSpace(QColorSpace());
    return withoutProfile;
}

bool Encode(const QImage& image, ImageType type, int jpegQuality, QIODevice& out) {
    switch (type) {
        case ImageType::Jpg:
            return WriteWithQt(image, JpegSettings(std::clamp(jpegQuality, 0, 100)), out);
        case ImageType::Png:
            return WriteWithQt(image, kPngSettings, out);
        case ImageType::Bmp:
            return WriteWithQt(image, kBmpSettings, out);
        case ImageType::Tiff:
            // The layouts the road decodes are written from their rows; Qt's writer would copy them twice.
            return IsTiffWritableAsIs(image) ? WriteUncompressedTiff(image, out)
                                             : WriteWithQt(image, kTiffSettings, out);
        case ImageType::Jpeg2000: {
            QByteArray jp2;
            return EncodeJpeg2000(image, kJpeg2000Settings, jp2) && out.write(jp2) == jp2.size();
        }
    }
    return false;
}

}  // namespace

bool EncodeImage(const QImage& image, ImageType type, int jpegQuality, QIODevice& out) {
    if (image.isNull()) return false;
    return Encode(Writable(image, type), type, jpegQuality, out);
}

bool EncodeImage(const QImage& image, ImageType type, int jpegQuality, QByteArray& out) {
    out.clear();
    QBuffer buffer(&out);
    return buffer.open(QIODevice::WriteOnly) && EncodeImage(image, type, jpegQuality, buffer);
}
