// The "name" cell: the row's check box titled with the source's whole file name.
#pragma once

#include "window/NSTableCellDeleteViewDelegate.h"

#include <QStyledItemDelegate>

class NSTableCellFileName : public QStyledItemDelegate {
    Q_OBJECT
  public:
    NSTableCellFileName(NSTableCellDeleteViewDelegate* delegate, QObject* parent);

    // The check box's frame in a cell.
    static QRect SelectBt(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A click on the check box sets the row's isSelect from the box, then tells the delegate.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

  private:
    NSTableCellDeleteViewDelegate* delegate_;
};
