// An image being turned upright by an EXIF Orientation while its rows arrive: each source row is placed
// straight into the upright image, so that turning costs no second image of the whole size.
#pragma once

#include <QImage>
#include <QSize>

class UprightCanvas {
  public:
    // The upright image of a source of sourceSize in format; orientation 2 to 8 turns and mirrors as EXIF
    // means, any other value keeps the source as it is. The image is null when it cannot be allocated, and
    // when the pixels of format are smaller than a byte (Mono, MonoLSB): those are not placed.
    UprightCanvas(QSize sourceSize, int orientation, QImage::Format format);

    // Places the source rows first to first + count - 1, whose pixels begin at rows and lie bytesPerLine
    // apart.
    void PlaceRows(const uchar* rows, qsizetype bytesPerLine, int first, int count);

    QImage& Image() { return image_; }

  private:
    // Places the pixels of count source rows of width pixels: the first row's first pixel at first, each next
    // pixel of a row columnStep bytes on, each next row rowStep bytes on.
    using PixelPlacer = void (*)(const uchar* rows, qsizetype bytesPerLine, int count, int width,
                                 uchar* first, qsizetype columnStep, qsizetype rowStep);

    static PixelPlacer PlacerFor(int bitsPerPixel);

    QImage image_;
    PixelPlacer placePixels_ = nullptr;
    int sourceWidth_ = 0;
    int bytesPerPixel_ = 0;
    // Where source pixel (x, y) lands: origin_ + x * columnStep_ + y * rowStep_ bytes into the upright image.
    qsizetype origin_ = 0;
    qsizetype columnStep_ = 0;
    qsizetype rowStep_ = 0;
};

// True for the Orientations that turn or mirror an image (2 to 8).
bool TurnsImage(int orientation);
