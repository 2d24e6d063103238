// Rendering widgets into images and finding where a colour was drawn, for the widget tests.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>

namespace ormilo::test {

// The widget painted over a background colour (transparent by default), without the window background.
inline QImage RenderWidget(QWidget& widget, const QColor& under = Qt::transparent) {
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(under);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The smallest rectangle holding every pixel that passes the test; null when none does.
inline QRect InkBounds(const QImage& image, const std::function<bool(QColor)>& ink) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (ink(image.pixelColor(x, y))) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Pixels much redder than the rest: the antialiased edges of red text count as well.
inline bool Reddish(QColor c) {
    return c.alpha() > 100 && c.red() > 150 && c.green() < 110 && c.blue() < 110;
}
inline bool Dark(QColor c) { return c.alpha() > 100 && c.lightness() < 100; }
inline bool Whitish(QColor c) { return c.alpha() > 100 && c.lightness() > 200; }

}  // namespace ormilo::test
