// Frames given with the origin at the bottom left (y grows upwards, "top" is the larger y) turned into Qt's
// top-left frames inside a parent of the given height. Every such frame goes through here once.
#pragma once

#include <QRectF>

inline QRectF BottomLeftFrame(const QRectF& frame, qreal parentHeight) {
    return QRectF(frame.x(), parentHeight - frame.y() - frame.height(), frame.width(), frame.height());
}
