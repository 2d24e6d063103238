/*
 * Both overloads end in one QImageWriter call: the byte-array one wraps its emptied array in a
 * buffer device and hands that to the other.
 */
#include "platform/QtImageWriter.h"

#include <QBuffer>
#include <QImageWriter>

bool WriteWithQt(const QImage& image, const QtWriterSettings& settings, QIODevice& out) {
    QImageWriter writer(&out, settings.format);
    // Zero is a real setting, so only negative values leave the default.
    if (settings.quality >= 0) writer.setQuality(settings.quality);
    if (settings.compression >= 0) writer.setCompression(settings.compression);
    return writer.write(image);
}

bool WriteWithQt(const QImage& image, const QtWriterSettings& settings, QByteArray& out) {
    out.clear();
    QBuffer buffer(&out);
    return buffer.open(QIODevice::WriteOnly) && WriteWithQt(image, settings, buffer);
}
