// Encodes an image in memory as one of the five output types.
#pragma once

#include "ImageType.h"

#include <QByteArray>
#include <QImage>

// Encodes the image as the type; carries image.colorSpace()'s ICC profile into every type that can hold one
// (JPG, PNG, TIFF, JPEG 2000). jpegQuality 0..100 applies to JPG. False on failure (out is then unspecified).
bool EncodeImage(const QImage& image, ImageType type, int jpegQuality, QByteArray& out);
