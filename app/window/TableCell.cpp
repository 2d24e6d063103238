#include "window/TableCell.h"

#include "widgets/BundleImage.h"

#include <QFontMetrics>
#include <QPainter>

namespace TableCell {

QRect Frame(const QRect& cell, int x, int y, int width, int height) {
    // In a cell 300 wide, a part at x 280 with width 50 keeps 20.
    return QRect(cell.x() + x, cell.y() + y, width, height).intersected(cell);
}

const NSOrmiloData& RowAt(const QModelIndex& index) {
    // The cast is unchecked, so the index must be valid and come straight from an
    // OrmiloTableModel, with no proxy between.
    return *static_cast<const OrmiloTableModel*>(index.model())->Row(index.row());
}

QString ShownText(const QString& text, const QFontMetrics& metrics, const QRect& frame) {
    return metrics.elidedText(text, Qt::ElideRight, frame.width());
}

void PaintImage(QPainter* painter, const QRect& frame, const QString& name) {
    const QPixmap image = BundleImage(name);
    if (image.isNull()) return;
    // Scaled down proportionally, centred in the frame.
    const QSize size = image.size().scaled(frame.size(), Qt::KeepAspectRatio);
    // A 64 by 32 image in a 32 by 32 frame becomes 32 by 16, placed 8 below the top.
    const QRect target(frame.x() + (frame.width() - size.width()) / 2,
                       frame.y() + (frame.height() - size.height()) / 2, size.width(), size.height());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(target, image);
    painter->restore();
}

}  // namespace TableCell
