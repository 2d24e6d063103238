// Turning a photo's pixels upright by its EXIF Orientation.
//
// The engine decodes an image that carries an Exif block in its stored orientation (without the container's
// rotation and mirroring) and reports that block's Orientation, so an output without EXIF data must have its
// pixels turned by it.
#pragma once

#include <QImage>

// The image turned and mirrored so that it shows upright for the given Orientation (2 to 8); any other value
// returns it unchanged. The colour space is kept. Its pixels are 8, 24 or 32 bits; null when the upright
// image cannot be allocated.
QImage OrientUpright(const QImage& image, int orientation);
