// Uncompressed TIFF written through libtiff straight from the image's rows.
#pragma once

#include <QIODevice>
#include <QImage>

// True for the layouts WriteUncompressedTiff takes: 24-bit RGB and 8-bit grey.
bool IsTiffWritableAsIs(const QImage& image);

// Writes the image as an uncompressed TIFF into out, byte for byte the file that Qt's TIFF writer makes of it
// (the same tags, resolution, ICC profile and strips of about 4 MB), but from the image's own rows, without
// Qt's copies of the image in 16 MB chunks and of every row. False when libtiff or the device fails.
bool WriteUncompressedTiff(const QImage& image, QIODevice& out);
