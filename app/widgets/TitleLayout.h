// A title laid out in a box of a given width: word-wrapped lines (a word longer than the box is broken),
// a fixed gap between lines, measured and drawn the same way. Drawing adds the underline and strikethrough
// styles of the custom buttons; their double forms have no QFont equivalent and are drawn by hand.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

class QPainter;

// The buttons' text decoration styles: 0 plain, 1 single underline, 2 double underline, 3 single
// strikethrough, 4 double strikethrough; any other value is plain.
enum TextUnderLineStyle : int {
    kTextPlain = 0,
    kTextUnderline = 1,
    kTextDoubleUnderline = 2,
    kTextStrikethrough = 3,
    kTextDoubleStrikethrough = 4,
};

class TitleLayout {
  public:
    // Each line is placed inside the box width by lineAlignment (left, centred or right).
    TitleLayout(const QString& text, const QFont& font, qreal boxWidth, qreal lineGap = 0,
                Qt::Alignment lineAlignment = Qt::AlignLeft);

    // Width of the widest line and height of all lines with the gaps between them.
    QSizeF size() const { return size_; }

    // Draws the lines with their top-left corner at origin.
    void draw(QPainter& painter, const QPointF& origin, const QColor& colour, int underLineStyle) const;

  private:
    void drawDecoration(QPainter& painter, const QPointF& origin, const QColor& colour, int style) const;

    QFont font_;
    QTextLayout layout_;
    QSizeF size_;
};

// Size of the text in the font within the box (word-wrapped to its width); zero for a null text.
QSizeF MeasureText(const QString& text, const QFont& font, const QSizeF& box);
