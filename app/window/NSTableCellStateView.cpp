/*
 * Shows a row's state as an icon or as text, never both. IconName gets the state from the model
 * and names an icon for waiting and done rows; its empty result sends paint on to the text, which
 * the model supplies for converting and failed rows.
 */
#include "window/NSTableCellStateView.h"

#include "window/TableCell.h"

#include <QPainter>

QRect NSTableCellStateView::StateIco(const QRect& cell) { return TableCell::Frame(cell, 15, 7, 18, 18); }

QRect NSTableCellStateView::StateText(const QRect& cell) { return TableCell::Frame(cell, 0, 6, 200, 20); }

QString NSTableCellStateView::IconName(const QModelIndex& index) {
    // Valid only while the index comes straight from an OrmiloTableModel, not from a proxy.
    const auto* model = static_cast<const OrmiloTableModel*>(index.model());
    switch (model->StateOf(TableCell::RowAt(index))) {
        case RowState::Waiting:
            return QStringLiteral("NoTo");
        case RowState::Done:
            return QStringLiteral("ToComplete");
        default:
            return {};
    }
}

void NSTableCellStateView::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const QString icon = IconName(index);
    if (!icon.isEmpty()) return TableCell::PaintImage(painter, StateIco(option.rect), icon);
    painter->save();
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(StateText(option.rect), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
    painter->restore();
}
