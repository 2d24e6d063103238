/*
 * Passes the delegate this widget and the dirty area during the paint event, when a QPainter may
 * open on it.
 */
#include "widgets/TitleViewBackgroundView.h"

#include <QPaintEvent>

TitleViewBackgroundView::TitleViewBackgroundView(QWidget* parent) : QWidget(parent) {}

void TitleViewBackgroundView::paintEvent(QPaintEvent* event) {
    if (delegate_ != nullptr) delegate_->drawRect(this, event->rect());
}
