/*
 * Draws a row's name as a check box in the current Qt style and turns left clicks on it into
 * changes of the row's isSelect. Painting and hit testing share SelectBt, so the area that reacts
 * is the area drawn. The selection lives in the row's record, not here: a release flips it there,
 * announces the changed cell and then calls the delegate.
 */
#include "window/NSTableCellFileName.h"

#include "window/TableCell.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

NSTableCellFileName::NSTableCellFileName(NSTableCellDeleteViewDelegate* delegate, QObject* parent)
    : QStyledItemDelegate(parent), delegate_(delegate) {}

QRect NSTableCellFileName::SelectBt(const QRect& cell) { return TableCell::Frame(cell, 8, 6, 350, 20); }

void NSTableCellFileName::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionButton box;
    box.rect = SelectBt(option.rect);
    box.text = index.data().toString();
    box.state =
        QStyle::State_Enabled | (TableCell::RowAt(index).isSelect ? QStyle::State_On : QStyle::State_Off);
    box.palette = option.palette;
    box.fontMetrics = option.fontMetrics;
    // option.widget can be null; the application's style stands in then.
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_CheckBox, &box, painter, option.widget);
}

QSize NSTableCellFileName::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // The width is the 8 and the 350 of SelectBt added, so the two must change together.
    return {358, TableCell::RowHeight};
}

bool NSTableCellFileName::editorEvent(QEvent* event, QAbstractItemModel* model,
                                      const QStyleOptionViewItem& option, const QModelIndex& index) {
    const auto type = event->type();
    // Letting only these three types through is also what makes the cast to QMouseEvent valid.
    if (type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonDblClick)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !SelectBt(option.rect).contains(mouse->position().toPoint()))
        return false;
    // Presses are consumed without effect and only a release flips the box. A double click brings
    // two releases, so it flips twice and ends where it began.
    if (type == QEvent::MouseButtonRelease) {
        // The cast needs the view to show an OrmiloTableModel directly, with no proxy model
        // between.
        const OrmiloRow& row = static_cast<const OrmiloTableModel*>(model)->Row(index.row());
        row->isSelect = !row->isSelect;
        emit model->dataChanged(index, index);
        if (delegate_) delegate_->SelectEvent();
    }
    return true;
}
