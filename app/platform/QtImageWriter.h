// Encoding through Qt's image writers: JPEG, PNG, BMP and TIFF.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QImage>

// What one Qt writer is asked for: the format name and its two tuning knobs (-1 leaves the writer's default).
// Quality is JPEG's quality, or for PNG the inverse of the zlib level; compression is TIFF's (0 none, 1 LZW).
struct QtWriterSettings {
    const char* format;
    int quality = -1;
    int compression = -1;
};

// Encodes the image into out (an open device, or a byte array); Qt's writers carry the image's colour space
// as an ICC profile where the format holds one. False when the writer fails.
bool WriteWithQt(const QImage& image, const QtWriterSettings& settings, QIODevice& out);
bool WriteWithQt(const QImage& image, const QtWriterSettings& settings, QByteArray& out);
