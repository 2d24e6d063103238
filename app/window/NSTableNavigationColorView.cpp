/*
 * Fills only the area due for repainting with light grey.
 */
#include "window/NSTableNavigationColorView.h"

#include <QPaintEvent>
#include <QPainter>

void NSTableNavigationColorView::paintEvent(QPaintEvent* event) {
    QPainter(this).fillRect(event->rect(), QColor(245, 245, 245));
}
