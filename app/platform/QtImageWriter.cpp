#include "QtImageWriter.h"

#include <QBuffer>
#include <QImageWriter>

bool WriteWithQt(const QImage& image, const QtWriterSettings& settings, QByteArray& out) {
    out.clear();
    QBuffer buffer(&out);
    if (!buffer.open(QIODevice::WriteOnly)) return false;
    QImageWriter writer(&buffer, settings.format);
    if (settings.quality >= 0) writer.setQuality(settings.quality);
    if (settings.compression >= 0) writer.setCompression(settings.compression);
    return writer.write(image);
}
