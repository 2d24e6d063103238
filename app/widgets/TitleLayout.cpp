/*
 * Breaks a title into lines once, in the constructor, and keeps the result, so that size() and
 * draw() agree on the same lines. Callers measure first, work out an origin from the size, then
 * draw there. Decoration is filled as thin rectangles, placed by the font's metrics, after the
 * text.
 */
#include "widgets/TitleLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>

TitleLayout::TitleLayout(const QString& text, const QFont& font, qreal boxWidth, qreal lineGap,
                         Qt::Alignment lineAlignment)
    : font_(font), layout_(text, font) {
    QTextOption option(lineAlignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_.setTextOption(option);
    layout_.beginLayout();
    qreal y = 0;
    qreal width = 0;
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
        // The width has to be set first: it decides where the line breaks, and so its height and
        // text width.
        line.setLineWidth(boxWidth);
        if (y > 0) y += lineGap;
        line.setPosition(QPointF(0, y));
        y += line.height();
        width = std::max(width, line.naturalTextWidth());
    }
    layout_.endLayout();
    size_ = QSizeF(width, y);
}

void TitleLayout::draw(QPainter& painter, const QPointF& origin, const QColor& colour,
                       int underLineStyle) const {
    painter.save();
    painter.setPen(colour);
    painter.setFont(font_);
    layout_.draw(&painter, origin);
    drawDecoration(painter, origin, colour, underLineStyle);
    painter.restore();
}

// Lines under or through every laid-out line, as long as its text, one pen width thick; the double forms
// put a second line one gap of twice the pen width further down.
void TitleLayout::drawDecoration(QPainter& painter, const QPointF& origin, const QColor& colour,
                                 int style) const {
    const bool underline = style == kTextUnderline || style == kTextDoubleUnderline;
    const bool strike = style == kTextStrikethrough || style == kTextDoubleStrikethrough;
    if (!underline && !strike) return;
    const bool twice = style == kTextDoubleUnderline || style == kTextDoubleStrikethrough;
    const QFontMetricsF metrics(font_);
    const qreal thickness = std::max<qreal>(1.0, metrics.lineWidth());
    // Both metrics are distances from the baseline, underline measured down and strikeout up,
    // hence the sign.
    const qreal offset = underline ? metrics.underlinePos() : -metrics.strikeOutPos();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < layout_.lineCount(); ++i) {
        const QTextLine line = layout_.lineAt(i);
        const qreal left = origin.x() + line.naturalTextRect().left();
        const qreal baseline = origin.y() + line.y() + line.ascent();
        for (int n = 0; n < (twice ? 2 : 1); ++n) {
            // With thickness 1, a double underline sits 0 and 2 below the offset; a double strike
            // is raised by 1, to -1 and 1, so the pair surrounds the single line's place.
            const qreal top = baseline + offset + n * 2 * thickness - (twice && strike ? thickness : 0);
            painter.fillRect(QRectF(left, top, line.naturalTextWidth(), thickness), colour);
        }
    }
}

QSizeF MeasureText(const QString& text, const QFont& font, const QSizeF& box) {
    // A null text would otherwise be laid out as one empty line with the font's height.
    if (text.isNull()) return QSizeF(0, 0);
    return TitleLayout(text, font, box.width()).size();
}
