// Turning a photo's pixels upright by its EXIF Orientation.
//
// The engine decodes an image that carries an Exif block in its stored orientation (without the container's
// rotation and mirroring) and reports that block's Orientation, so an output without EXIF data must have its
// pixels turned by it.
#pragma once

#include <QImage>

// The image turned and mirrored so that it shows upright for the given Orientation (2 to 8); any other value
// returns it unchanged. The colour space and the colour table are kept. Null when the upright image cannot be
// allocated, and for pixels smaller than a byte (Mono, MonoLSB), which are not turned.
QImage OrientUpright(const QImage& image, int orientation);
