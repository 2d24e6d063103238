// Decodes JPEG, PNG, BMP, TIFF and JPEG 2000 files into images.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Decodes a file of any of the five types (JPEG 2000 through OpenJPEG), the ICC profile kept in colorSpace();
// a null QImage on failure.
QImage DecodeImageFile(const QString& path);
QImage DecodeImageData(const QByteArray& bytes);
