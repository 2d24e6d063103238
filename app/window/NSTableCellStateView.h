// The "state" cell: the "NoTo" or "ToComplete" icon, or the progress or failure text.
#pragma once

#include <QStyledItemDelegate>

// A converting row shows the text of this key followed by one to kMostProgressDots dots.
inline constexpr char kProgressKey[] = "转换中";
inline constexpr int kMostProgressDots = 3;

class NSTableCellStateView : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QRect StateIco(const QRect& cell);
    // The text runs across the whole cell.
    static QRect StateText(const QRect& cell);
    // The image name the icon shows for the row of index; empty when the text is shown instead.
    static QString IconName(const QModelIndex& index);
    // A width of the state column in which every text it can show, in every string table, is whole; never
    // below 200.
    static int ColumnWidth(const QFontMetrics& metrics);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
