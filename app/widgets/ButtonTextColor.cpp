/*
 * Finds the button's kind at run time with qobject_cast; for a plain button it edits a copy of the
 * palette, which takes effect only through the final setPalette.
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
    QPalette palette = button->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::ButtonText, colour);
    button->setPalette(palette);
}
