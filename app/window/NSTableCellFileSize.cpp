/*
 * Draws the row's size text in the palette's text colour, left-aligned and vertically centred;
 * save and restore keep that pen from reaching whatever is painted next.
 */
#include "window/NSTableCellFileSize.h"

#include "window/TableCell.h"

#include <QPainter>

QRect NSTableCellFileSize::FileSize(const QRect& cell) { return TableCell::Frame(cell, 0, 6, 200, 20); }

void NSTableCellFileSize::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    painter->save();
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(FileSize(option.rect), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
    painter->restore();
}
