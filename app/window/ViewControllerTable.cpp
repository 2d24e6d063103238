// The file table's members of the main window controller: the check boxes, preview, deletions and the
// empty-table layout.
#include "window/ViewController.h"

#include "ui_ViewController.h"

#include "window/NSOCPreView.h"
#include "window/NSTableCellStateView.h"
#include "window/OrmiloTableModel.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QResizeEvent>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int kSizeColumnWidth = 110;
// The preview and delete buttons, and the column's title.
constexpr int kDeleteColumnWidth = 72;

}  // namespace

int ViewController::numberOfRowsInTableView() const { return static_cast<int>(TablePathArr_.size()); }

void ViewController::SelectEvent() {
    const bool all = std::all_of(TablePathArr_.begin(), TablePathArr_.end(),
                                 [](const OrmiloRow& row) { return row->isSelect.load(); });
    ui_->AllSelectBt->setChecked(all);
}

void ViewController::AllSelectBtEvent() {
    const bool on = ui_->AllSelectBt->isChecked();
    for (const OrmiloRow& row : TablePathArr_) row->isSelect = on;
    model_->Reload();
}

// The worker walks the row list until its thread has been joined, a stop request included: no deletion then.
bool ViewController::RefuseDuringRun() {
    if (!runActive_) return false;
    alerts_->Inform(QStringLiteral("HeicFileToing"));
    return true;
}

void ViewController::DeleteEvent(const OrmiloRow& row) {
    if (RefuseDuringRun()) return;
    std::erase(TablePathArr_, row);
    model_->Reload();
    TableLayout();
    SelectEvent();
}

void ViewController::PreViewEvent(const OrmiloRow& row) {
    NSOCPreView::shareInstance().PreViewFilePaht(QUrl::fromLocalFile(row->ToPath));
}

void ViewController::AllDeleteBtEvent() {
    if (RefuseDuringRun()) return;
    std::erase_if(TablePathArr_, [](const OrmiloRow& row) { return row->isSelect.load(); });
    model_->Reload();
    TableLayout();
}

void ViewController::RemoverAllBtEvent() {
    if (RefuseDuringRun() || TablePathArr_.empty()) return;
    if (alerts_->AskRemoveAll()) {
        TablePathArr_.clear();
        model_->Reload();
    }
    TableLayout();
}

void ViewController::TableLayout() {
    const bool rows = !TablePathArr_.empty();
    ui_->AddHeicFileBt->setVisible(!rows);
    ui_->TableNavigationView->setVisible(rows);
    ui_->TableView->setAlternatingRowColors(rows);
}

// Every column but the name column has a width of its own; the name column takes what they leave of the
// table's width (FitColumns).
void ViewController::LayOutColumns() {
    QHeaderView* header = ui_->TableView->horizontalHeader();
    header->setMinimumSectionSize(0);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->resizeSection(SizeColumn, kSizeColumnWidth);
    header->resizeSection(StateColumn, NSTableCellStateView::ColumnWidth(ui_->TableView->fontMetrics()));
    header->resizeSection(DeleteColumn, kDeleteColumnWidth);
    ui_->TableView->viewport()->installEventFilter(this);
}

bool ViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->TableView->viewport() && event->type() == QEvent::Resize)
        FitColumns(static_cast<const QResizeEvent*>(event)->size().width());
    return QWidget::eventFilter(watched, event);
}

// The columns fill the table's visible width exactly, with or without the vertical scroll bar, so the table
// never scrolls sideways; the titles in the band above follow the name column.
void ViewController::FitColumns(int tableWidth) {
    QHeaderView* header = ui_->TableView->horizontalHeader();
    int others = 0;
    for (const int column : {SizeColumn, StateColumn, DeleteColumn}) others += header->sectionSize(column);
    header->resizeSection(NameColumn, std::max(0, tableWidth - others));
    AlignColumnTitles();
}

// The titles in the band above the table stand over their columns.
void ViewController::AlignColumnTitles() {
    const QHeaderView* header = ui_->TableView->horizontalHeader();
    // The band's layout as the interface file names it: its type is fixed when the file is compiled.
    const QBoxLayout* band = ui_->TableNavigationLayout;
    const int spacing = band->spacing();
    // The band and the table share their left edge; the band's margin and the select-all box come first.
    const int nameTitleStart = band->contentsMargins().left() + ui_->AllSelectBt->maximumWidth() + spacing;
    const int sizeColumnStart = ui_->TableView->frameWidth() + header->sectionSize(NameColumn);
    ui_->FileNameTitle->setFixedWidth(std::max(0, sizeColumnStart - nameTitleStart - spacing));
    ui_->FileSizeTitle->setFixedWidth(header->sectionSize(SizeColumn) - spacing);
    ui_->FileStateTitle->setFixedWidth(header->sectionSize(StateColumn) - spacing);
}
