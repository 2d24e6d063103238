#include "platform/UprightCanvas.h"

#include <algorithm>
#include <cstring>

namespace {

// Columns of the source taken per pass when the turn sends them to rows of the upright image: a pass writes
// a short run of each of these rows while the source rows it reads stay in the cache.
constexpr int kColumnsPerPass = 64;

template <int BytesPerPixel>
void PlacePixels(const uchar* rows, qsizetype bytesPerLine, int count, int width, uchar* first,
                 qsizetype columnStep, qsizetype rowStep) {
    for (int x0 = 0; x0 < width; x0 += kColumnsPerPass) {
        const int x1 = std::min(width, x0 + kColumnsPerPass);
        for (int y = 0; y < count; ++y) {
            const uchar* source = rows + y * bytesPerLine + qsizetype(x0) * BytesPerPixel;
            uchar* target = first + y * rowStep + x0 * columnStep;
            for (int x = x0; x < x1; ++x, source += BytesPerPixel, target += columnStep)
                std::memcpy(target, source, BytesPerPixel);
        }
    }
}

bool SwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

}  // namespace

bool TurnsImage(int orientation) { return orientation >= 2 && orientation <= 8; }

// The placement for pixels of the given bits: every size of whole bytes that a QImage format has. Pixels
// smaller than a byte (Mono, MonoLSB) have none: several share a byte, so no pixel can be copied alone.
UprightCanvas::PixelPlacer UprightCanvas::PlacerFor(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 8:
            return PlacePixels<1>;
        case 16:
            return PlacePixels<2>;
        case 24:
            return PlacePixels<3>;
        case 32:
            return PlacePixels<4>;
        case 64:
            return PlacePixels<8>;
        case 128:
            return PlacePixels<16>;
    }
    return nullptr;
}

UprightCanvas::UprightCanvas(QSize sourceSize, int orientation, QImage::Format format)
    : image_(SwapsSides(orientation) ? sourceSize.transposed() : sourceSize, format),
      placePixels_(PlacerFor(image_.depth())),
      sourceWidth_(sourceSize.width()) {
    if (!placePixels_) image_ = QImage();
    if (image_.isNull()) return;
    bytesPerPixel_ = image_.depth() / 8;
    const qsizetype pixel = bytesPerPixel_, line = image_.bytesPerLine();
    const qsizetype lastColumn = qsizetype(image_.width() - 1) * pixel;
    const qsizetype lastRow = qsizetype(image_.height() - 1) * line;
    switch (orientation) {
        case 2:  // mirrored left to right
            origin_ = lastColumn, columnStep_ = -pixel, rowStep_ = line;
            break;
        case 3:  // turned by 180 degrees
            origin_ = lastRow + lastColumn, columnStep_ = -pixel, rowStep_ = -line;
            break;
        case 4:  // mirrored top to bottom
            origin_ = lastRow, columnStep_ = pixel, rowStep_ = -line;
            break;
        case 5:  // mirrored about the diagonal from the top left
            origin_ = 0, columnStep_ = line, rowStep_ = pixel;
            break;
        case 6:  // turned a quarter clockwise
            origin_ = lastColumn, columnStep_ = line, rowStep_ = -pixel;
            break;
        case 7:  // mirrored about the diagonal from the top right
            origin_ = lastRow + lastColumn, columnStep_ = -line, rowStep_ = -pixel;
            break;
        case 8:  // turned a quarter anticlockwise
            origin_ = lastRow, columnStep_ = -line, rowStep_ = pixel;
            break;
        default:
            origin_ = 0, columnStep_ = pixel, rowStep_ = line;
            break;
    }
}

void UprightCanvas::PlaceRows(const uchar* rows, qsizetype bytesPerLine, int first, int count) {
    uchar* target = image_.bits() + origin_ + first * rowStep_;
    if (columnStep_ == bytesPerPixel_) {
        for (int y = 0; y < count; ++y)
            std::memcpy(target + y * rowStep_, rows + y * bytesPerLine,
                        qsizetype(sourceWidth_) * bytesPerPixel_);
        return;
    }
    placePixels_(rows, bytesPerLine, count, sourceWidth_, target, columnStep_, rowStep_);
}
