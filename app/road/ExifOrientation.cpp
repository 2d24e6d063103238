/*
 * Maps each EXIF Orientation from 2 to 8 to the turn or mirroring that undoes it, then puts the
 * source's colour space on the result.
 */
#include "road/ExifOrientation.h"

#include <QColorSpace>
#include <QTransform>

QImage OrientUpright(const QImage& image, int orientation) {
    QImage upright;
    switch (orientation) {
        case 2:
            upright = image.mirrored(true, false);
            break;
        case 3:
            upright = image.transformed(QTransform().rotate(180));
            break;
        case 4:
            upright = image.mirrored(false, true);
            break;
        case 5:
            // The order matters: the clockwise quarter turn takes pixel (x, y) to (h-1-y, x) and
            // the mirroring takes that to (y, x), a transposition. Mirroring first would give the
            // result of case 7.
            upright = image.transformed(QTransform().rotate(90)).mirrored(true, false);
            break;
        case 6:
            upright = image.transformed(QTransform().rotate(90));
            break;
        case 7:
            upright = image.transformed(QTransform().rotate(270)).mirrored(true, false);
            break;
        case 8:
            upright = image.transformed(QTransform().rotate(270));
            break;
        default:
            return image;
    }
    upright.setColorSpace(image.colorSpace());
    return upright;
}
