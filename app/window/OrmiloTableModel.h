// The file table's model over the controller's rows, one column per cell class. Rows are painted from their
// records; an update of one row says which row changed, so no view outlives the row it shows.
#pragma once

#include "window/NSOrmiloData.h"

#include <QAbstractTableModel>

// The columns, left to right: "name", "size", "state", "delete".
enum OrmiloColumn { NameColumn, SizeColumn, StateColumn, DeleteColumn, ColumnCount };

// What the state column shows for a row.
enum class RowState { Waiting, Converting, Failed, Done };

class OrmiloTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    OrmiloTableModel(const OrmiloRows& rows, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // The texts a cell shows, for display and accessibility, and as the tooltip of the name cell and of a
    // failed row's state cell; the cells paint the rest.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const OrmiloRow& Row(int row) const;
    RowState StateOf(const NSOrmiloData& row) const;
    // The state column's text: the progress text, the failure text, or empty.
    QString StateText(const NSOrmiloData& row) const;

    // The row list changed: every row is read again.
    void Reload();
    // One row's record changed.
    void RowChanged(const NSOrmiloData* row);
    // The row in progress shows text in its state column until its outcome arrives.
    void SetProgress(const NSOrmiloData* row, const QString& text);
    void ClearProgress(const NSOrmiloData* row);

  private:
    int RowIndex(const NSOrmiloData* row) const;

    const OrmiloRows& rows_;
    const NSOrmiloData* progressRow_ = nullptr;
    QString progressText_;
};
