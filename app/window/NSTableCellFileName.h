// The "name" cell: the row's check box titled with the source's file name, cut with "…" when the cell is too
// narrow for it (the cell's tooltip holds the whole name).
#pragma once

#include "window/NSTableCellDeleteViewDelegate.h"

#include <QStyleOptionButton>
#include <QStyledItemDelegate>

class NSTableCellFileName : public QStyledItemDelegate {
    Q_OBJECT
  public:
    NSTableCellFileName(NSTableCellDeleteViewDelegate* delegate, QObject* parent);

    // The check box's frame in a cell: 350 wide at most, ending TableCell::TextEndMargin before the cell.
    static QRect SelectBt(const QRect& cell);
    // The check box as the cell of index draws it, its title cut to the room the style leaves for it.
    static QStyleOptionButton Box(const QStyleOptionViewItem& option, const QModelIndex& index);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A click on the check box sets the row's isSelect from the box, then tells the delegate.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

  private:
    NSTableCellDeleteViewDelegate* delegate_;
};
