/*
 * Measures text through the shared layout code, in a box 360 wide and practically without a height
 * limit.
 */
#include "window/TextMeasure.h"

#include <QFont>
#include <QGuiApplication>
#include <QSizeF>

#include <algorithm>
#include <limits>

#include "widgets/TitleLayout.h"

namespace {
constexpr qreal kLineWidth = 360;
}

float widthForStringFontSize(const QString& text, float fontSize) {
    if (text.isEmpty()) return 0;
    QFont font = QGuiApplication::font();
    font.setPointSizeF(fontSize);
    const QSizeF box(kLineWidth, std::numeric_limits<float>::max());
    // The cap holds the result at 360 even if the layout reports more.
    return static_cast<float>(std::min(MeasureText(text, font, box).width(), kLineWidth));
}
