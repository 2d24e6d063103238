#include "widgets/DisabledLook.h"

#include <QPainter>
#include <QWidget>

namespace {
// Enough to read the title, clearly weaker than an enabled control beside it.
constexpr qreal kDisabledOpacity = 0.4;
}  // namespace

void FadeWhenDisabled(QPainter& painter, const QWidget& widget) {
    if (!widget.isEnabled()) painter.setOpacity(kDisabledOpacity);
}
