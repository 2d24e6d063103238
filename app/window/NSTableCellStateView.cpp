/*
 * Paints a row's state as either an icon or a line of text, never both. IconName asks the model
 * for the state, and its empty answer is what sends paint on to the text, so a state without a
 * case there shows as text. ColumnWidth measures the progress and failure texts beforehand, so
 * that a column can be made wide enough for them.
 */
#include "window/NSTableCellStateView.h"

#include "window/TableCell.h"

#include "core/LocalizedText.h"
#include "road/ConversionRoad.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kMinimumTextWidth = 200;

}  // namespace

QRect NSTableCellStateView::StateIco(const QRect& cell) { return TableCell::Frame(cell, 15, 7, 18, 18); }

QRect NSTableCellStateView::StateText(const QRect& cell) {
    return TableCell::Frame(cell, 0, 6, cell.width(), 20);
}

QString NSTableCellStateView::IconName(const QModelIndex& index) {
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

int NSTableCellStateView::ColumnWidth(const QFontMetrics& metrics) {
    int widest = 0;
    // Both tables are measured whatever the current language is, so the width still fits after a
    // switch between them.
    for (const char* table : {"CN", "GB"}) {
        const StringTable& texts = StringTable::Bundle(QLatin1String(table));
        // The progress text at its longest, then every failure text.
        widest = std::max(widest, metrics.horizontalAdvance(texts.Text(QString::fromUtf8(kProgressKey)) +
                                                            QString(kMostProgressDots, QLatin1Char('.'))));
        // These keys are read as Latin-1, unlike the UTF-8 progress key, so they must stay ASCII
        // to be found.
        for (const char* key : kRowFailureKeys)
            widest = std::max(widest, metrics.horizontalAdvance(texts.Text(QLatin1String(key))));
    }
    return std::max(kMinimumTextWidth, widest + TableCell::TextEndMargin);
}

void NSTableCellStateView::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const QString icon = IconName(index);
    if (!icon.isEmpty()) return TableCell::PaintImage(painter, StateIco(option.rect), icon);
    // The view paints other cells with the same painter, so the pen is put back afterwards.
    painter->save();
    painter->setPen(option.palette.color(QPalette::Text));
    const QRect frame = StateText(option.rect);
    painter->drawText(frame, Qt::AlignLeft | Qt::AlignVCenter,
                      TableCell::ShownText(index.data().toString(), option.fontMetrics, frame));
    painter->restore();
}
