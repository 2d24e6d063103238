/*
 * Draws and handles the icons of a table cell: delete in every row, and preview only once the row
 * has an output path. Painting and hit testing take their rectangles from the same two functions,
 * so a click lands on what is drawn. Clicks are passed to the delegate with the row itself.
 */
#include "window/NSTableCellDeleteView.h"

#include "window/TableCell.h"

#include <QMouseEvent>

namespace {

bool PreState(const QModelIndex& index) { return !TableCell::RowAt(index).ToPath.isEmpty(); }

}  // namespace

NSTableCellDeleteView::NSTableCellDeleteView(NSTableCellDeleteViewDelegate* delegate, QObject* parent)
    : QStyledItemDelegate(parent), delegate_(delegate) {}

QRect NSTableCellDeleteView::PreButton(const QRect& cell, bool preState) {
    // The empty rectangle contains no point, so a row without output can never report a preview
    // click.
    return preState ? TableCell::Frame(cell, 10, 5, 18, 18) : QRect();
}

QRect NSTableCellDeleteView::DeleteButton(const QRect& cell, bool preState) {
    // With the preview icon at 10 and 18 wide, delete moves from 7 to 40 to stay clear of it.
    return preState ? TableCell::Frame(cell, 40, 7, 18, 18) : TableCell::Frame(cell, 7, 7, 18, 18);
}

void NSTableCellDeleteView::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const bool preState = PreState(index);
    if (preState) TableCell::PaintImage(painter, PreButton(option.rect, true), QStringLiteral("PreBt"));
    TableCell::PaintImage(painter, DeleteButton(option.rect, preState), QStringLiteral("DeleteBt"));
}

bool NSTableCellDeleteView::editorEvent(QEvent* event, QAbstractItemModel* model,
                                        const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Acts on release, and false leaves the event to the view's usual handling.
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !delegate_) return false;
    const QPoint at = mouse->position().toPoint();
    const bool preState = PreState(index);
    // A copy: deleting the row drops the model's own reference.
    const OrmiloRow row = static_cast<const OrmiloTableModel*>(model)->Row(index.row());
    if (PreButton(option.rect, preState).contains(at)) {
        delegate_->PreViewEvent(row);
        return true;
    }
    if (DeleteButton(option.rect, preState).contains(at)) {
        delegate_->DeleteEvent(row);
        return true;
    }
    return false;
}
