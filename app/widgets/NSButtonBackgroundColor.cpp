#include "widgets/NSButtonBackgroundColor.h"

#include <QPainter>
#include <QStyleOptionButton>

#include "widgets/BottomLeftFrame.h"
#include "widgets/DisabledLook.h"
#include "widgets/TitleLayout.h"

namespace {
constexpr qreal kCornerRadius = 5;
}

NSButtonBackgroundColor::NSButtonBackgroundColor(QWidget* parent) : QPushButton(parent) {}

QSizeF NSButtonBackgroundColor::configureTextSizeWithStringWithFontWithSize(const QString& text,
                                                                            const QFont& font,
                                                                            const QSizeF& size) {
    // Only the width limits the result; a text that needs more lines comes back taller than size.
    return MeasureText(text, font, size);
}

void NSButtonBackgroundColor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    FadeWhenDisabled(painter, *this);
    if (BackgroundColor_.isValid()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(BackgroundColor_);
        painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    } else {
        // The platform's button without its own label, so the title below is the only one.
        QStyleOptionButton option;
        initStyleOption(&option);
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    }
    if (!textColor_.isValid()) textColor_ = Qt::white;
    if (text().isNull()) return;
    const TitleLayout layout(text(), font(), width(), 0, Qt::AlignHCenter);
    const qreal h = configureTextSizeWithStringWithFontWithSize(text(), font(), size()).height();
    const QRectF box = BottomLeftFrame(QRectF(0, (height() - h) / 2, width(), h), height());
    layout.draw(painter, box.topLeft(), textColor_, kTextPlain);
}
