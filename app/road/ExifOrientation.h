// The EXIF Orientation of a photo and turning its pixels upright by it.
//
// The engine decodes an image that carries an Exif block in its stored orientation (without the container's
// rotation and mirroring), so an output without EXIF data must have its pixels turned by that Orientation.
#pragma once

#include <QImage>
#include <QString>

#include <vector>

// The Orientation of each top-level image of the HEIF file, in the library's order: that of the image's first
// Exif block, 1 for an image without one. Empty when the file cannot be read.
std::vector<int> ReadExifOrientations(const QString& heicPath);

// The image turned and mirrored so that it shows upright for the given Orientation (2 to 8); any other value
// returns it unchanged. The colour space is kept.
QImage OrientUpright(const QImage& image, int orientation);
