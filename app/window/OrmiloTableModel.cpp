#include "window/OrmiloTableModel.h"

#include <QFileInfo>
#include <QTextDocument>

namespace {

// A tooltip that looks like markup is shown as markup; a file name such as "<b>x.heic" is plain text.
QString PlainToolTip(const QString& text) {
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

}  // namespace

OrmiloTableModel::OrmiloTableModel(const OrmiloRows& rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows) {}

int OrmiloTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int OrmiloTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant OrmiloTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const NSOrmiloData& row = *Row(index.row());
    // The texts a cell may cut are also its tooltip, so that they can be read whole: the file name and the
    // failure text.
    if (role == Qt::ToolTipRole) {
        const bool mayBeCut = index.column() == NameColumn ||
                              (index.column() == StateColumn && StateOf(row) == RowState::Failed);
        return mayBeCut ? PlainToolTip(data(index, Qt::DisplayRole).toString()) : QVariant();
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case NameColumn:
            return QFileInfo(row.HeicPath).fileName();
        case SizeColumn:
            return row.HeicFileSize;
        case StateColumn:
            return StateText(row);
        default:
            return {};
    }
}

const OrmiloRow& OrmiloTableModel::Row(int row) const { return rows_.at(static_cast<size_t>(row)); }

RowState OrmiloTableModel::StateOf(const NSOrmiloData& row) const {
    // The order decides: progress hides an error or output path in the record, and a row with both
    // ToErrInfo and ToPath counts as Failed.
    if (&row == progressRow_) return RowState::Converting;
    if (!row.ToErrInfo.isEmpty()) return RowState::Failed;
    return row.ToPath.isEmpty() ? RowState::Waiting : RowState::Done;
}

QString OrmiloTableModel::StateText(const NSOrmiloData& row) const {
    switch (StateOf(row)) {
        case RowState::Converting:
            return progressText_;
        case RowState::Failed:
            return row.ToErrInfo;
        default:
            return {};
    }
}

void OrmiloTableModel::Reload() {
    beginResetModel();
    endResetModel();
}

void OrmiloTableModel::RowChanged(const NSOrmiloData* row) {
    const int index = RowIndex(row);
    if (index >= 0) emit dataChanged(this->index(index, 0), this->index(index, ColumnCount - 1));
}

void OrmiloTableModel::SetProgress(const NSOrmiloData* row, const QString& text) {
    const NSOrmiloData* previous = progressRow_;
    progressRow_ = row;
    progressText_ = text;
    // The row losing the progress is redrawn too, or its old text would stay on screen. A null
    // previous matches no row.
    if (previous != row) RowChanged(previous);
    RowChanged(row);
}

void OrmiloTableModel::ClearProgress(const NSOrmiloData* row) {
    // A late call for another row leaves the current progress alone.
    if (row != progressRow_) return;
    progressRow_ = nullptr;
    progressText_.clear();
    RowChanged(row);
}

// Only compares the address and never reads through it; -1 means the record is not in the list.
int OrmiloTableModel::RowIndex(const NSOrmiloData* row) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].get() == row) return static_cast<int>(i);
    return -1;
}
