// Title colours of the main window's buttons and labels.
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// The interface's teal, sRGB (18, 105, 113).
inline const QColor Teal = QColor::fromRgb(18, 105, 113);

// Sets the title colour of a button or label; set it after the title.
inline void SetTextColor(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}
