#include "platform/ImageDecoder.h"

#include "platform/Jpeg2000Reader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>

namespace {

// Qt refuses images above 128 MB by default; a 48-megapixel phone photo needs about 200 MB as 32-bit pixels.
constexpr int kAllocationLimitMegabytes = 1024;

bool IsOneOfOurTypes(const QByteArray& format) {
    return format == "jpeg" || format == "png" || format == "bmp" || format == "tiff";
}

QImage DecodeWithQt(const QByteArray& bytes) {
    [[maybe_unused]] static const bool limitRaised = [] {
        QImageReader::setAllocationLimit(
            std::max(QImageReader::allocationLimit(), kAllocationLimitMegabytes));
        return true;
    }();
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    if (!IsOneOfOurTypes(QImageReader::imageFormat(&buffer))) return {};
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);  // pixels as stored: orientation is the caller's business
    return reader.read();
}

}  // namespace

QImage DecodeImageData(const QByteArray& bytes) {
    return IsJpeg2000(bytes) ? DecodeJpeg2000(bytes) : DecodeWithQt(bytes);
}

QImage DecodeImageFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return DecodeImageData(file.readAll());
}
