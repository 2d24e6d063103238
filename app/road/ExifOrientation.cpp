/*
 * Turns the pixels by feeding the source to an UprightCanvas in strips of rows, then copies the
 * colour space and colour table over, because the canvas is given only size, orientation and
 * format.
 */
#include "road/ExifOrientation.h"

#include "platform/UprightCanvas.h"

#include <QColorSpace>

#include <algorithm>

namespace {

constexpr int kRowsPerPass = 16;

}  // namespace

QImage OrientUpright(const QImage& image, int orientation) {
    if (!TurnsImage(orientation)) return image;
    UprightCanvas canvas(image.size(), orientation, image.format());
    if (canvas.Image().isNull()) return {};
    // An image 40 rows high goes in as strips of 16, 16 and 8.
    for (int y = 0; y < image.height(); y += kRowsPerPass)
        canvas.PlaceRows(image.constScanLine(y), image.bytesPerLine(), y,
                         std::min(kRowsPerPass, image.height() - y));
    QImage& upright = canvas.Image();
    upright.setColorSpace(image.colorSpace());
    upright.setColorTable(image.colorTable());
    upright.setDotsPerMeterX(image.dotsPerMeterX());
    upright.setDotsPerMeterY(image.dotsPerMeterY());
    return std::move(upright);
}
