#include "window/TextMeasure.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRectF>

#include <algorithm>
#include <limits>

namespace {
constexpr qreal kLineWidth = 360;
}

float widthForStringFontSize(const QString& text, float fontSize) {
    if (text.isEmpty()) return 0;
    QFont font = QGuiApplication::font();
    font.setPointSizeF(fontSize);
    const QRectF box(0, 0, kLineWidth, std::numeric_limits<float>::max());
    const QRectF bounds = QFontMetricsF(font).boundingRect(box, Qt::TextWordWrap, text);
    return static_cast<float>(std::min(bounds.width(), kLineWidth));
}
