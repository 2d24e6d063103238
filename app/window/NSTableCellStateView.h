// The "state" cell: the "NoTo" or "ToComplete" icon, or the progress or failure text.
#pragma once

#include <QStyledItemDelegate>

class NSTableCellStateView : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QRect StateIco(const QRect& cell);
    static QRect StateText(const QRect& cell);
    // The image name the icon shows for the row of index; empty when the text is shown instead.
    static QString IconName(const QModelIndex& index);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
