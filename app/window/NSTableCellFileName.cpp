/*
 * Draws a row's check box with the file name as its title and turns left clicks on it into changes
 * of the row's isSelect. Painting and hit testing both take the frame from SelectBt, so a click
 * counts just where the box is laid out. No check state is kept here: Box reads it from the row at
 * each paint, and editorEvent writes it to the row, signals the model's change and then tells the
 * delegate, which therefore finds the new value.
 */
#include "window/NSTableCellFileName.h"

#include "window/TableCell.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kBoxLeft = 8;
constexpr int kBoxWidest = 350;

QStyle* CellStyle(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->style() : QApplication::style();
}

}  // namespace

NSTableCellFileName::NSTableCellFileName(NSTableCellDeleteViewDelegate* delegate, QObject* parent)
    : QStyledItemDelegate(parent), delegate_(delegate) {}

QRect NSTableCellFileName::SelectBt(const QRect& cell) {
    // A cell narrower than the two margins gives a negative room, which the clamp turns into a
    // width of 0.
    const int room = cell.width() - kBoxLeft - TableCell::TextEndMargin;
    return TableCell::Frame(cell, kBoxLeft, 6, std::clamp(room, 0, kBoxWidest), 20);
}

QStyleOptionButton NSTableCellFileName::Box(const QStyleOptionViewItem& option, const QModelIndex& index) {
    QStyleOptionButton box;
    box.rect = SelectBt(option.rect);
    box.state =
        QStyle::State_Enabled | (TableCell::RowAt(index).isSelect ? QStyle::State_On : QStyle::State_Off);
    box.palette = option.palette;
    box.fontMetrics = option.fontMetrics;
    // The style works out the title's room from the box's rect and font metrics, so both are set
    // first. The name is cut before its "&" are doubled, or the extra marks would count as width.
    const QRect title = CellStyle(option)->subElementRect(QStyle::SE_CheckBoxContents, &box, option.widget);
    // The style reads "&" in a check box's title as a mnemonic mark; "&&" shows the name's own "&".
    box.text = TableCell::ShownText(index.data().toString(), option.fontMetrics, title)
                   .replace(QLatin1Char('&'), QStringLiteral("&&"));
    return box;
}

void NSTableCellFileName::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const QStyleOptionButton box = Box(option, index);
    CellStyle(option)->drawControl(QStyle::CE_CheckBox, &box, painter, option.widget);
}

QSize NSTableCellFileName::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {kBoxLeft + kBoxWidest, TableCell::RowHeight};
}

bool NSTableCellFileName::editorEvent(QEvent* event, QAbstractItemModel* model,
                                      const QStyleOptionViewItem& option, const QModelIndex& index) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonDblClick)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !SelectBt(option.rect).contains(mouse->position().toPoint()))
        return false;
    // Press and double click are taken without a change; a double click, with its two releases,
    // flips the box twice and leaves it as it was.
    if (type == QEvent::MouseButtonRelease) {
        const OrmiloRow& row = static_cast<const OrmiloTableModel*>(model)->Row(index.row());
        row->isSelect = !row->isSelect;
        emit model->dataChanged(index, index);
        if (delegate_) delegate_->SelectEvent();
    }
    return true;
}
