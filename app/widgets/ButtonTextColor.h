// The title colour of a push button. A NSButtonBackgroundColor draws its title in its own textColor, so
// there the colour goes to that property instead of the palette.
#pragma once

#include <QColor>

class QAbstractButton;

void setTextColor(QAbstractButton* button, const QColor& colour);
