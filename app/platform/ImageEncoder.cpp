#include "ImageEncoder.h"

#include "EncoderDefaults.h"
#include "Jpeg2000Writer.h"
#include "QtImageWriter.h"

#include <algorithm>

bool EncodeImage(const QImage& image, ImageType type, int jpegQuality, QByteArray& out) {
    if (image.isNull()) return false;
    switch (type) {
        case ImageType::Jpg:
            return WriteWithQt(image, JpegSettings(std::clamp(jpegQuality, 0, 100)), out);
        case ImageType::Png:
            return WriteWithQt(image, kPngSettings, out);
        case ImageType::Bmp:
            return WriteWithQt(image, kBmpSettings, out);
        case ImageType::Tiff:
            return WriteWithQt(image, kTiffSettings, out);
        case ImageType::Jpeg2000:
            return EncodeJpeg2000(image, kJpeg2000Settings, out);
    }
    return false;
}
