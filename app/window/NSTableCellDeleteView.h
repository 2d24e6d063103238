// The "delete" cell: the preview button, shown while the row has an output, and the delete button. Its two
// layouts are InitState (no output) and PreState (an output to preview).
#pragma once

#include "window/NSTableCellDeleteViewDelegate.h"

#include <QStyledItemDelegate>

class NSTableCellDeleteView : public QStyledItemDelegate {
    Q_OBJECT
  public:
    NSTableCellDeleteView(NSTableCellDeleteViewDelegate* delegate, QObject* parent);

    // The buttons' frames in a cell for a row with or without an output; the preview frame is empty in
    // InitState.
    static QRect PreButton(const QRect& cell, bool preState);
    static QRect DeleteButton(const QRect& cell, bool preState);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // A click on a button tells the delegate: PreButtonEvent or DeleteBtEvent.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

  private:
    NSTableCellDeleteViewDelegate* delegate_;
};
