/*
 * Paints in two layers: QPushButton draws the normal button first, then the extra title goes on
 * top, measured by TitleLayout and placed from the current alignment on each paint.
 */
#include "widgets/LLButton.h"

#include <QPainter>

#include "widgets/BottomLeftFrame.h"
#include "widgets/DisabledLook.h"
#include "widgets/TitleLayout.h"

LLButton::LLButton(QWidget* parent) : QPushButton(parent) {}

void LLButton::setDefaultTitle(const QString& value) {
    // A null QString equals an empty one, so without the null test a first empty title would be
    // dropped as unchanged.
    if (!defaultTitle_.isNull() && defaultTitle_ == value) return;
    defaultTitle_ = value;
    update();
}

void LLButton::setDefaultTitleColor(const QColor& value) {
    if (defaultTitleColor_ == value) return;
    defaultTitleColor_ = value;
    update();
}

void LLButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (defaultTitle_.isNull()) return;
    const TitleLayout layout(defaultTitle_, font(), width(), 1);
    const QSizeF size = layout.size();
    // The mask drops vertical flags, so left combined with vertical centring still compares equal
    // to AlignLeft.
    const Qt::Alignment horizontal = alignment_ & Qt::AlignHorizontal_Mask;
    const qreal x = horizontal == Qt::AlignLeft      ? 0
                    : horizontal == Qt::AlignHCenter ? (width() - size.width()) / 2
                                                     : width() - size.width();
    const QRectF box =
        BottomLeftFrame(QRectF(x, (height() - size.height()) / 2, size.width(), size.height()), height());
    QPainter painter(this);
    FadeWhenDisabled(painter, *this);
    layout.draw(painter, box.topLeft(), defaultTitleColor_.isValid() ? defaultTitleColor_ : QColor(Qt::black),
                textUnderLineStyle_);
}
