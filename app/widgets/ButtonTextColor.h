// The title colour of a push button. A NSButtonBackgroundColor draws its title in its own textColor, so
// there the colour goes to that property instead of the palette.
#pragma once

#include <QColor>

class QAbstractButton;

// The colour goes to the active and inactive groups only: a disabled button keeps the palette's disabled
// title colour, so it looks disabled in any palette and follows a palette change.
void setTextColor(QAbstractButton* button, const QColor& colour);
