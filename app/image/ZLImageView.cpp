// The view captures of ZLImage, apart from its image functions: they alone need QtWidgets.
#include "image/ZLImage.h"

#include <QPixmap>
#include <QWidget>

QImage ZLImage::imageFromView(QWidget* view) {
    if (!view) return {};
    const QRect visible = view->visibleRegion().boundingRect();
    if (visible.isEmpty()) return {};
    QImage shot = view->grab(visible).toImage();
    const QSize frame = view->size() * shot.devicePixelRatio();
    if (shot.size() == frame) return shot;
    return shot.scaled(frame, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

ZLImage ZLImage::imageWithNSView(QWidget* view) {
    if (!view) return {};
    return ZLImage(view->grab().toImage());
}
