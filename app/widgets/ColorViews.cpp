/*
 * Paints flat coloured areas for a family of small widgets. Each subclass constructor below only
 * fills in a style and hands it to ColorView, which keeps it unchanged and reads it at every
 * paint, so a new variant needs a constructor and no drawing code. The shared paint runs in a
 * fixed order: skip by appearance, fill, then border on top.
 */
#include "widgets/ColorViews.h"

#include <QPaintEvent>
#include <QPainter>

#include "widgets/Appearance.h"
#include "widgets/ColorHex.h"

namespace {
using Shape = ColorViewStyle::Shape;
using Appearance = ColorViewStyle::Appearance;
const QColor kWhite(Qt::white);
const QColor kGray(0xD6, 0xD6, 0xD6);
const QColor kTeal(0x12, 0x69, 0x71);  // the application's teal
}  // namespace

ColorView::ColorView(const ColorViewStyle& style, QWidget* parent) : QWidget(parent), style_(style) {}

void ColorView::paintEvent(QPaintEvent* event) {
    // Returning before a painter exists leaves the parent's pixels untouched. The appearance is
    // asked on every paint, so a change shows at the next repaint.
    if (style_.appearance == Appearance::LightOnly && !IsLightAppearance(*this)) return;
    QPainter painter(this);
    if (style_.shape == Shape::Fill) {
        // A flat colour can be filled piece by piece, so the dirty part is enough; the rounded
        // shapes need the full bounds to place their corners.
        painter.fillRect(event->rect(), style_.colour);
    } else {
        const qreal radius = style_.shape == Shape::RoundedFill5 ? 5 : 1;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(style_.colour);
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    if (style_.border.isValid()) {
        // The rounded branch may have left antialiasing on, which could blur the one-pixel line.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(style_.border);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen reaches one pixel past the rectangle's right and bottom, so a 100 by 20
        // widget passes 99 by 19 and the border stays in columns 0 to 99 and rows 0 to 19.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

NSTableHeaderWhiteView::NSTableHeaderWhiteView(QWidget* parent) : ColorView({kWhite, Shape::Fill}, parent) {}

NSUserViewWhiteColor::NSUserViewWhiteColor(QWidget* parent) : ColorView({kWhite, Shape::Fill}, parent) {}

NSWhiteColorView::NSWhiteColorView(QWidget* parent)
    : ColorView({kWhite, Shape::Fill, Appearance::LightOnly}, parent) {}

NSAccountWhiteAquaDark::NSAccountWhiteAquaDark(QWidget* parent) : ColorView({kWhite, Shape::Fill}, parent) {}

NSViewInputBoxColor::NSViewInputBoxColor(QWidget* parent)
    : ColorView({QColor(0xF2, 0xF2, 0xF2), Shape::RoundedFill5}, parent) {}

NSUserGrayColorView::NSUserGrayColorView(QWidget* parent) : ColorView({kGray, Shape::Fill}, parent) {}

NSGrayColorView::NSGrayColorView(QWidget* parent) : ColorView({kGray, Shape::Fill}, parent) {}

NSViewUserMainColor::NSViewUserMainColor(QWidget* parent) : ColorView({kTeal, Shape::Fill}, parent) {}

NSMainColorView::NSMainColorView(QWidget* parent)
    : ColorView({kTeal, Shape::Fill, Appearance::LightOnly}, parent) {}

NSViewButtonMainColor::NSViewButtonMainColor(QWidget* parent)
    : ColorView({kTeal, Shape::RoundedFill5}, parent) {}

NSViewUserMain2Color::NSViewUserMain2Color(QWidget* parent)
    : ColorView({QColor(0xF1, 0xFE, 0xFF), Shape::Fill}, parent) {}

NSViewUserButtonWhiteColor::NSViewUserButtonWhiteColor(QWidget* parent)
    : ColorView({kWhite, Shape::RoundedFill5}, parent) {}

NSViewColorButtonRed::NSViewColorButtonRed(QWidget* parent)
    : ColorView({ColorHex(QStringLiteral("fc3d39")), Shape::RoundedFill5}, parent) {}

// Appearance::Any is the default, spelled out because the border follows it in the parameter list.
NSViewColorWhiteToBlack::NSViewColorWhiteToBlack(QWidget* parent)
    : ColorView({kWhite, Shape::Fill, Appearance::Any, QColor(0xD7, 0xD7, 0xD7)}, parent) {}

NSViewWhiteColor::NSViewWhiteColor(QWidget* parent) : ColorView({kWhite, Shape::RoundedFill1}, parent) {}

NSViewBlueColor::NSViewBlueColor(QWidget* parent)
    : ColorView({QColor(0xD3, 0xEF, 0xFF), Shape::RoundedFill1}, parent) {}

NSViewBlue2Color::NSViewBlue2Color(QWidget* parent)
    : ColorView({QColor(0xFF, 0xF9, 0xE6), Shape::RoundedFill1}, parent) {}

NSViewBlue3Color::NSViewBlue3Color(QWidget* parent)
    : ColorView({QColor(0xEE, 0xEE, 0xEE), Shape::RoundedFill1}, parent) {}

// Alpha 0 makes the fill leave no mark, so the parent shows through.
NSViewTransparent::NSViewTransparent(QWidget* parent)
    : ColorView({QColor(0xD3, 0xEF, 0xFF, 0), Shape::RoundedFill1}, parent) {}
