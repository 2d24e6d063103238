// An image being turned upright by an EXIF Orientation while its rows arrive: each source row is placed
// straight into the upright image, so that turning costs no second image of the whole size.
#pragma once

#include <QImage>
#include <QSize>

class UprightCanvas {
  public:
    // The upright image of a source of sourceSize in format, whose pixels are 8, 24 or 32 bits;
    // orientation 2 to 8 turns and mirrors as EXIF means, any other value keeps the source as it is. The
    // image is null when it cannot be allocated.
    UprightCanvas(QSize sourceSize, int orientation, QImage::Format format);

    // Places the source rows first to first + count - 1, whose pixels begin at rows and lie bytesPerLine
    // apart.
    void PlaceRows(const uchar* rows, qsizetype bytesPerLine, int first, int count);

    QImage& Image() { return image_; }

  private:
    QImage image_;
    int sourceWidth_ = 0;
    int bytesPerPixel_ = 0;
    // Where source pixel (x, y) lands: origin_ + x * columnStep_ + y * rowStep_ bytes into the upright image.
    qsizetype origin_ = 0;
    qsizetype columnStep_ = 0;
    qsizetype rowStep_ = 0;
};

// True for the Orientations that turn or mirror an image (2 to 8).
bool TurnsImage(int orientation);
