#include "window/TableCell.h"

#include <QFile>

namespace TableCell {

QRect Frame(const QRect& cell, int x, int y, int width, int height) {
    return QRect(cell.x() + x, cell.y() + y, width, height).intersected(cell);
}

const NSOrmiloData& RowAt(const QModelIndex& index) {
    return *static_cast<const OrmiloTableModel*>(index.model())->Row(index.row());
}

QIcon Image(const QString& name) {
    for (const char* suffix : {".svg", ".png"}) {
        const QString path = QStringLiteral(":/images/") + name + QLatin1String(suffix);
        if (QFile::exists(path)) return QIcon(path);
    }
    return {};
}

}  // namespace TableCell
