// Encodes an image in memory as one of the five output types.
#pragma once

#include "platform/ImageType.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>

// Encodes the image as the type into out (an open device, or a byte array); carries image.colorSpace()'s ICC
// profile into every type that can hold one (JPG, PNG, TIFF, JPEG 2000). jpegQuality 0..100 applies to JPG.
// False on failure (out is then unspecified). Writing to the output file directly spares a buffer of the
// whole file.
bool EncodeImage(const QImage& image, ImageType type, int jpegQuality, QIODevice& out);
bool EncodeImage(const QImage& image, ImageType type, int jpegQuality, QByteArray& out);
