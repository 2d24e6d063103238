/*
 * Draws a button on a bare QWidget and turns mouse input into its action signal. The property
 * setters go through assign, which stores a changed value and asks for a repaint; paintEvent then
 * picks the selected or default title, font, colours and image by the mouseDown_ flag that the
 * press and release handlers switch. Hover is separate: tracking_ becomes active at the first show
 * and gates the cursor changes of enterEvent and leaveEvent.
 */
#include "widgets/LLCustomBtn.h"

#include <QApplication>
#include <QBrush>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include "widgets/BottomLeftFrame.h"
#include "widgets/DisabledLook.h"
#include "widgets/TitleLayout.h"

namespace {

// What a setter compares: contents for numbers, fonts and colours, the pixmap's identity for images, and a
// stored null title always counts as different.
template <typename T>
bool Same(const T& stored, const T& value) {
    return stored == value;
}
// Qt treats a null string as equal to an empty one; the isNull test lets an empty title replace a
// null one, for which paintEvent would show the fallback title.
bool Same(const QString& stored, const QString& value) { return !stored.isNull() && stored == value; }
bool Same(const QPixmap& stored, const QPixmap& value) { return stored.cacheKey() == value.cacheKey(); }

// The selected value needs both the press and its own set flag, so each attribute falls back
// alone: a pressed button with only a selected colour keeps its default title. The result refers
// to an argument, which must outlive it.
template <typename T>
const T& Chosen(bool pressed, const T& selected, const T& fallback, bool selectedSet) {
    return pressed && selectedSet ? selected : fallback;
}

// One path of four quarter arcs, top right, top left, bottom left, bottom right; a corner whose bit is not
// set has radius 0 and stays sharp.
QPainterPath CornerPath(const QRectF& r, double radius, qlonglong corners) {
    const auto cornerRadius = [&](qlonglong bit) { return (corners & bit) ? radius : 0.0; };
    const qreal tr = cornerRadius(LLCustomBtn::kTopRight), tl = cornerRadius(LLCustomBtn::kTopLeft);
    const qreal bl = cornerRadius(LLCustomBtn::kBottomLeft), br = cornerRadius(LLCustomBtn::kBottomRight);
    QPainterPath path;
    // The path runs counter-clockwise, as arcTo counts angles. With radius 8 and only the top left
    // bit set, tr is 0: the start is the corner itself, the empty rectangle adds no arc, and the
    // line runs to left + 8, where the quarter arc begins.
    path.moveTo(r.right(), r.top() + tr);
    path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 0, 90);
    path.lineTo(r.left() + tl, r.top());
    path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 90, 90);
    path.lineTo(r.left(), r.bottom() - bl);
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 180, 90);
    path.lineTo(r.right() - br, r.bottom());
    path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 270, 90);
    path.closeSubpath();
    return path;
}

QPainterPath BackgroundPath(const QRectF& r, double radius, qlonglong corners) {
    // A mask of 0 does not get here: paintEvent fills a plain rectangle for it.
    if (corners != LLCustomBtn::kAllCorners) return CornerPath(r, radius, corners);
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// The bounds test of a press and a release: left and top edges inside, right and bottom ones outside.
bool Inside(const QWidget& widget, const QPointF& point) {
    return point.x() >= 0 && point.x() < widget.width() && point.y() >= 0 && point.y() < widget.height();
}

QFont FallbackFont() {
    QFont font = QApplication::font();
    // The application's font family stays; only the size changes.
    font.setPointSizeF(17);
    return font;
}

}  // namespace

LLCustomBtn::LLCustomBtn(QWidget* parent) : QWidget(parent) {}

// An unchanged value returns early, without a repaint. T is deduced from both arguments and must
// agree, which is why the font setters wrap their value in std::optional.
template <typename T>
void LLCustomBtn::assign(T& field, const T& value) {
    if (Same(field, value)) return;
    field = value;
    setNeedsDisplay();
}

void LLCustomBtn::setMouseDown(bool value) { assign(mouseDown_, value); }
void LLCustomBtn::setRadius(double value) { assign(radius_, value); }
void LLCustomBtn::setRectCorners(qlonglong value) { assign(rectCorners_, value); }
void LLCustomBtn::setDefaultTitle(const QString& value) { assign(defaultTitle_, value); }
void LLCustomBtn::setSelectedTitle(const QString& value) { assign(selectedTitle_, value); }
void LLCustomBtn::setTextAlignment(int value) { assign(textAlignment_, value); }
void LLCustomBtn::setTextUnderLineStyle(int value) { assign(textUnderLineStyle_, value); }
void LLCustomBtn::setDefaultTitleColor(const QColor& value) { assign(defaultTitleColor_, value); }
void LLCustomBtn::setSelectedTitleColor(const QColor& value) { assign(selectedTitleColor_, value); }
void LLCustomBtn::setDefaultFont(const QFont& value) { assign(defaultFont_, std::optional<QFont>(value)); }
void LLCustomBtn::setSelectedFont(const QFont& value) { assign(selectedFont_, std::optional<QFont>(value)); }
void LLCustomBtn::setDefaultBackgroundImage(const QPixmap& value) { assign(defaultBackgroundImage_, value); }
void LLCustomBtn::setSelectedBackgroundImage(const QPixmap& value) {
    assign(selectedBackgroundImage_, value);
}
void LLCustomBtn::setDefaultBackgroundColor(const QColor& value) { assign(defaultBackgroundColor_, value); }
void LLCustomBtn::setSelectedBackgroundColor(const QColor& value) { assign(selectedBackgroundColor_, value); }

void LLCustomBtn::setNeedsDisplay() {
    if (parentWidget() != nullptr) update();
}

void LLCustomBtn::removeFromSuperview() {
    // Removed is final: showEvent activates only from NotMade, so a button given a parent again no
    // longer changes its cursor. The cursor is reset here because leaveEvent skips the Removed
    // state.
    if (tracking_ == Tracking::Active) {
        tracking_ = Tracking::Removed;
        unsetCursor();
    }
    setParent(nullptr);
}

void LLCustomBtn::paintEvent(QPaintEvent* event) {
    const bool pressed = mouseDown_;
    // Title and title colour are copies, since the fallbacks below may overwrite them; the other
    // picks stay references to the members.
    QString title = Chosen(pressed, selectedTitle_, defaultTitle_, !selectedTitle_.isNull());
    const std::optional<QFont>& font =
        Chosen(pressed, selectedFont_, defaultFont_, selectedFont_.has_value());
    QColor titleColor =
        Chosen(pressed, selectedTitleColor_, defaultTitleColor_, selectedTitleColor_.isValid());
    const QColor& backgroundColor = Chosen(pressed, selectedBackgroundColor_, defaultBackgroundColor_,
                                           selectedBackgroundColor_.isValid());
    const QPixmap& image = Chosen(pressed, selectedBackgroundImage_, defaultBackgroundImage_,
                                  !selectedBackgroundImage_.isNull());
    if (title.isNull()) title = QStringLiteral("按钮");
    if (!titleColor.isValid()) titleColor = Qt::black;

    // An image pattern wins over a colour; no colour is clear, which paints nothing (an opaque backing
    // store would show a cleared area black).
    const QBrush fill = !image.isNull()
                            ? QBrush(image)
                            : QBrush(backgroundColor.isValid() ? backgroundColor : Qt::transparent);
    QPainter painter(this);
    // Set before the first fill, so that background and title fade together.
    FadeWhenDisabled(painter, *this);
    const QRectF dirty = event->rect();
    if (fill.style() == Qt::TexturePattern || fill.color().alpha() > 0) {
        if (rectCorners_ == 0) {
            painter.fillRect(dirty, fill);
        } else {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(BackgroundPath(dirty, radius_, rectCorners_), fill);
        }
    }

    const TitleLayout layout(title, font.value_or(FallbackFont()), width(), 1);
    const QSizeF size = layout.size();
    // For a button 100 wide and a title 40 wide, x is 0 for left, 30 for centre and 60 for any
    // other value.
    const qreal x = textAlignment_ == kAlignLeft     ? 0
                    : textAlignment_ == kAlignCentre ? (width() - size.width()) / 2
                                                     : width() - size.width();
    const QRectF box =
        BottomLeftFrame(QRectF(x, (height() - size.height()) / 2, size.width(), size.height()), height());
    layout.draw(painter, box.topLeft(), titleColor, textUnderLineStyle_);
}

void LLCustomBtn::showEvent(QShowEvent* event) {
    if (tracking_ == Tracking::NotMade) tracking_ = Tracking::Active;
    QWidget::showEvent(event);
}

void LLCustomBtn::enterEvent(QEnterEvent* event) {
    // The window is tested on entry only, so activating it under a resting pointer brings no hand
    // until the pointer enters again.
    if (isHandCursor_ && tracking_ == Tracking::Active && isActiveWindow()) setCursor(Qt::PointingHandCursor);
    QWidget::enterEvent(event);
}

// A widget's cursor stays while the pointer is over it, even once the window is no longer active: leaving
// always gives the arrow back.
void LLCustomBtn::leaveEvent(QEvent* event) {
    if (isHandCursor_ && tracking_ == Tracking::Active) unsetCursor();
    QWidget::leaveEvent(event);
}

// Only the primary button presses and clicks; the others pass through as on any plain widget.
void LLCustomBtn::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    if (Inside(*this, event->position())) setMouseDown(true);
    event->accept();
}

void LLCustomBtn::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    // A release counts only after a press that began inside. The flag is cleared before the
    // signal, so slots find the button already released.
    if (!mouseDown_) return;
    setMouseDown(false);
    update();
    // Letting go outside cancels the click: the pressed look ends but no signal goes out.
    if (Inside(*this, event->position())) emit action(this);
}
