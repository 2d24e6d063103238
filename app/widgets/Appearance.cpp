/*
 * Prefers the platform's colour scheme and otherwise judges by the widget's window colour.
 */
#include "widgets/Appearance.h"

#include <QGuiApplication>
#include <QPalette>
#include <QStyleHints>
#include <QWidget>

bool IsLightAppearance(const QWidget& widget) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    const Qt::ColorScheme scheme = QGuiApplication::styleHints()->colorScheme();
    if (scheme != Qt::ColorScheme::Unknown) return scheme == Qt::ColorScheme::Light;
#endif
    // Lightness runs from 0 to 255, so 128 begins the upper half.
    return widget.palette().color(QPalette::Window).lightness() >= 128;
}
