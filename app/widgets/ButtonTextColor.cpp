/*
 * The button's runtime type decides where the colour goes: its own property or its palette.
 */
#include "widgets/ButtonTextColor.h"

#include <QAbstractButton>
#include <QPalette>

#include "widgets/NSButtonBackgroundColor.h"

void setTextColor(QAbstractButton* button, const QColor& colour) {
    if (auto* filled = qobject_cast<NSButtonBackgroundColor*>(button)) {
        filled->setTextColor(colour);
        filled->update();
        return;
    }
    // Changing a copy of the current palette keeps its other colours.
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, colour);
    button->setPalette(palette);
}
