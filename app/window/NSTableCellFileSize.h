// The "size" cell: the row's size text.
#pragma once

#include <QStyledItemDelegate>

class NSTableCellFileSize : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The label's frame in a cell.
    static QRect FileSize(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
